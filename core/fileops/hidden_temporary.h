#pragma once

#include "core/system/unique_fd.h"

#include <string>
#include <string_view>

// True for the hidden name a copy is written under before it is renamed into place. The leading full
// stop keeps such a file out of every comparison.
bool IsHiddenTemporaryName(std::string_view name);

// A new, empty file under a hidden temporary name in a destination folder, locked (flock) for as long as
// the object holds it so that no other copy takes it for a leftover. The file is removed when the object
// goes away, unless it was renamed into place first.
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

    // Renames the file to finalName in the same folder, over what is there unless replace is false (then
    // EEXIST when something is); 0 or an errno. After success the object no longer removes anything.
    int RenameTo(const std::string& finalName, bool replace = true);

private:
    void Remove();

    int m_folderFd = -1;
    std::string m_name;
    UniqueFd m_file;
};

// Removes the temporaries a crashed or killed copy left in the folder open as folderFd. A temporary that
// another copy still holds locked is left alone.
void RemoveLeftoverTemporaries(int folderFd);
