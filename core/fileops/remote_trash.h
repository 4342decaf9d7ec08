#pragma once

#include "core/fileops/remote_link.h"
#include "core/fileops/system_error.h"
#include "core/fileops/trash.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

// The steps of a replace or a delete on a server, for tests that stop the server after one of them.
enum class RemoteStep { TemporaryOpened, DataWritten, Flushed, InfoWritten, Linked, Renamed };
// A function called after each step; nullptr for none.
void SetRemoteStepHook(void (*hook)(RemoteStep step));
void RemoteStepDone(RemoteStep step);

// A file kept in a server's Trash ahead of its replacement; Withdraw takes it out again (the entry and
// its info file) when the replacement does not happen.
struct RemoteTrashEntry {
    std::string file; // the entry's path in files/, empty when nothing is kept
    std::string info;
    bool Holds() const { return !file.empty(); }
    void Withdraw(SftpSession& session);
};

// The freedesktop Trash on a server, as locally: the login's home Trash (~/.local/share/Trash) for files
// on its file system (statvfs@openssh.com tells), else the Trash at the top of the file's mount (where the
// file system changes going up the path): $topdir/.Trash/$uid where an administrator made a shared
// .Trash (a folder with the sticky bit), else $topdir/.Trash-$uid. Each entry's info file is written
// before the file goes in; it ends with the program's mark.
class RemoteTrash {
public:
    explicit RemoteTrash(RemoteLink& link) : m_link(link) {}

    // Whether the server can keep replaced files in a Trash at all: it links (hardlink@openssh.com) and
    // tells file systems apart (statvfs@openssh.com).
    bool CanKeep() const;

    // Puts a second link to the file at path into the Trash, leaving the file where it is, so that a
    // rename can then replace it in one step. shownPath names the file in errors.
    TrashOutcome Keep(const std::string& path, RemoteTrashEntry& entry, SystemError& error);
    // Moves the file at path (a link itself) into the Trash: a delete.
    TrashOutcome Move(const std::string& path, SystemError& error);

private:
    struct Folders {
        std::string files;
        std::string info;
        std::string top; // the mount's top, which info paths are relative to; empty: the home Trash
    };
    // A file system as the server tells it apart: its id and its sizes, which differ between file
    // systems even where a server gives every one the id 0.
    using Place = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t>;

    TrashOutcome Put(const std::string& path, bool keep, RemoteTrashEntry* entry, SystemError& error);
    // The Trash for files in folder; null where none can be had (error set where that was an error).
    const Folders* For(const std::string& folder, SystemError& error);
    std::optional<Place> FolderPlace(const std::string& folder);
    std::optional<Place> PlaceOf(const std::string& path);
    std::optional<Folders> HomeTrash(const Place& place);
    std::optional<Folders> TopTrash(const std::string& folder, const Place& place);
    // The folder at path, made (mode 0700) where missing; a link is followed only to a folder of the
    // login's own.
    bool OwnFolder(const std::string& path);
    std::uint32_t Uid();

    RemoteLink& m_link;
    std::map<Place, std::optional<Folders>> m_trashes;
    std::map<std::string, Place> m_folderPlaces; // the folders looked at, so each costs one request
    std::optional<std::uint32_t> m_uid;
};
