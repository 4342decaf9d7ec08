#pragma once

#include "core/system/unique_fd.h"

#include <string>
#include <string_view>
#include <sys/types.h>

// True for the hidden name a copy is written under before it is renamed into place. The leading full
// stop keeps such a file out of every comparison.
bool IsHiddenTemporaryName(std::string_view name);
// A new hidden temporary name, at random.
std::string NewTemporaryName();

// A new, empty file under a hidden temporary name in a destination folder, locked (flock) for as long as
// the object holds it so that no other copy takes it for a leftover. The file is removed when the object
// goes away, unless it was put in place first; a name that no longer holds this file is left alone.
class HiddenTemporary {
public:
    HiddenTemporary() = default;
    ~HiddenTemporary();
    HiddenTemporary(HiddenTemporary&& other) noexcept;
    HiddenTemporary& operator=(HiddenTemporary&& other) noexcept;
    HiddenTemporary(const HiddenTemporary&) = delete;
    HiddenTemporary& operator=(const HiddenTemporary&) = delete;

    // Creates the file in the folder open as folderFd (which must outlive the object); 0 or an errno.
    int Create(int folderFd);

    int Fd() const { return m_file.Get(); }
    const std::string& Name() const { return m_name; }

    // True while name in the folder holds this very file (not a link or another file put there since).
    bool IsNamed(const std::string& name) const;
    bool IsUnderItsName() const { return !m_name.empty() && IsNamed(m_name); }

    // The folder is from now on used through folderFd: another handle of the very same folder, which must
    // outlive the object.
    void SetFolder(int folderFd) { m_folderFd = folderFd; }

    // The file has been put under its final name by other means: the object no longer removes anything.
    void Placed();

private:
    void Remove();

    int m_folderFd = -1;
    std::string m_name;
    UniqueFd m_file;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// Removes the temporaries a crashed or killed copy left in the folder open as folderFd. A temporary that
// another copy still holds locked is left alone.
void RemoveLeftoverTemporaries(int folderFd);
