#pragma once

#include "core/fileops/system_error.h"
#include "core/system/unique_fd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// The user's freedesktop Trash, reached through open folder handles so that what goes into it is the very
// file a folder handle names, wherever that folder has been renamed to meanwhile. Files on the home
// Trash's mount and device go to $XDG_DATA_HOME/Trash (~/.local/share/Trash), files on other mounts, or on
// another device of the same mount (a btrfs subvolume), to the Trash at the top of theirs:
// $topdir/.Trash/$UID or $topdir/.Trash-$UID. Each entry's .trashinfo is written before the file arrives,
// so the desktop can put it back where it was.

enum class TrashOutcome {
    Trashed,  // the file is in the Trash
    Gone,     // nothing is under the name (looked up through the folder handle)
    Unusable, // no Trash can take it: none on its mount, no home folder, or not writable
    Failed,   // error says why; a read-only file system is this, with EROFS, not Unusable
};

// A file kept in the Trash ahead of its replacement; Withdraw takes it out again when the replacement
// does not happen, so that the Trash holds no second copy of a file that stayed in place.
class TrashEntry {
public:
    TrashEntry() = default;
    TrashEntry(int filesFd, int infoFd, std::string name, bool linked)
        : m_filesFd(filesFd), m_infoFd(infoFd), m_name(std::move(name)), m_linked(linked) {}
    bool Holds() const { return !m_name.empty(); }
    // False when the entry is a second link to another file than file (same device and inode); an entry
    // that is a copy cannot tell and answers true.
    bool MayBe(const struct stat& file) const;
    void Withdraw();

private:
    int m_filesFd = -1;
    int m_infoFd = -1;
    std::string m_name;
    bool m_linked = false;
};

struct TrashFolders;

// The Trash folders one command uses, found and opened when first needed and kept for the command; on
// opening a Trash, the info files that killed runs left there without their file are removed.
class Trash {
public:
    Trash();
    ~Trash();
    Trash(const Trash&) = delete;
    Trash& operator=(const Trash&) = delete;

    // A mount and a device on it: the files of one place can be linked and renamed into one Trash.
    using Place = std::pair<std::uint64_t, std::uint64_t>;

    // Moves the file (a link itself, not what it leads to) named name in the folder open as folderFd
    // into the Trash: a delete. requestedPath is the file's path as the request names it: an absolute one
    // is where its info file says the file was, any other is used only when the folder handle cannot tell
    // where the folder is.
    TrashOutcome Move(int folderFd, const std::string& name, const std::string& requestedPath,
                      SystemError& error);

    // Puts a second link to the file named name in the folder open as folderFd into the Trash (a copy
    // where the file system cannot link it) and leaves the file where it is, so that a rename can then
    // replace it in one step and the name is never empty. requestedPath as for Move.
    TrashOutcome Keep(int folderFd, const std::string& name, const std::string& requestedPath,
                      TrashEntry& entry, SystemError& error);

    // Makes the entries made so far durable (their folders flushed).
    void Flush();
    // The folders entries went into since the last Flush or TakeTouched, for the caller to flush; they stay
    // open as long as the Trash.
    std::vector<int> TakeTouched();

private:
    TrashFolders* FoldersFor(int folderFd);
    TrashOutcome Put(int folderFd, const std::string& name, const std::string& requestedPath, bool keep,
                     TrashEntry* entry, SystemError& failure);

    std::unique_ptr<TrashFolders> m_home;
    Place m_homePlace;
    bool m_bHomeLooked = false;
    std::map<Place, std::unique_ptr<TrashFolders>> m_placeTrashes; // null: that place has none
    std::set<TrashFolders*> m_touched;
};

// A function called once an entry's info file is written and before its file goes into the Trash, for
// tests that stop the process there; nullptr for none.
void SetTrashEntryStepHook(void (*hook)());
