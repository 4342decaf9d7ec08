#include "core/fileops/remote_trash.h"

#include "core/fileops/remote_side.h"
#include "core/fileops/trash_info.h"
#include "core/fileops/trash_leftovers.h"
#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_requests.h"
#include "core/system/folder_paths.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <vector>

namespace {

std::atomic<void (*)(RemoteStep)> g_stepHook{nullptr};

constexpr int kEntryAttempts = 1000;

std::string Join(const std::string& folder, const std::string& name) {
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

std::string NameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

void SetRemoteStepHook(void (*hook)(RemoteStep step)) {
    g_stepHook = hook;
}

void RemoteStepDone(RemoteStep step) {
    if (auto hook = g_stepHook.load())
        hook(step);
}

void RemoteTrashEntry::Withdraw(SftpSession& session) {
    if (!Holds())
        return;
    const SftpRequestId file = session.Send(SftpPathRequest(SftpType::Remove, this->file));
    const SftpRequestId infoFile = session.Send(SftpPathRequest(SftpType::Remove, info));
    session.Await(file);
    session.Await(infoFile);
    this->file.clear();
    info.clear();
}

bool RemoteTrash::CanKeep() const {
    return m_link.Session().Supports(SftpExtension::Hardlink) &&
           m_link.Session().Supports(SftpExtension::Statvfs);
}

TrashOutcome RemoteTrash::Keep(const std::string& path, RemoteTrashEntry& entry, SystemError& error) {
    if (!CanKeep())
        return TrashOutcome::Unusable;
    return Put(path, true, &entry, error);
}

TrashOutcome RemoteTrash::Move(const std::string& path, SystemError& error) {
    if (!m_link.Session().Supports(SftpExtension::Statvfs))
        return TrashOutcome::Unusable;
    return Put(path, false, nullptr, error);
}

std::uint32_t RemoteTrash::Uid() {
    if (!m_uid) {
        SftpResult<SftpAttributes> home = m_link.HomeFolder().empty()
                                              ? SftpResult<SftpAttributes>{{}, SftpErrorFromNumber(ENOENT)}
                                              : SftpStat(m_link.Session(), m_link.HomeFolder());
        m_uid = home.Ok() && home.value.Has(SftpAttributes::kOwner) ? home.value.uid : 0;
    }
    return *m_uid;
}

std::optional<RemoteTrash::Place> RemoteTrash::PlaceOf(const std::string& path) {
    SftpResult<SftpFileSystem> system = SftpStatvfs(m_link.Session(), path);
    if (!system.Ok())
        return std::nullopt;
    return Place{system.value.id, system.value.blockSize, system.value.blocks, system.value.files};
}

bool RemoteTrash::OwnFolder(const std::string& path) {
    SftpSession& session = m_link.Session();
    SftpResult<SftpAttributes> info = SftpLstat(session, path);
    if (!info.Ok() && info.error.number == ENOENT) {
        SftpMakeFolder(session, path, SftpAttributes().WithPermissions(0700));
        info = SftpLstat(session, path);
    }
    if (!info.Ok())
        return false;
    if (info.value.Type() == SftpFileType::Link) {
        info = SftpStat(session, path);
        return info.Ok() && info.value.Type() == SftpFileType::Folder &&
               info.value.Has(SftpAttributes::kOwner) && info.value.uid == Uid();
    }
    return info.value.Type() == SftpFileType::Folder;
}

std::optional<RemoteTrash::Folders> RemoteTrash::HomeTrash(const Place& place) {
    const std::string& home = m_link.HomeFolder();
    if (home.empty())
        return std::nullopt;
    std::optional<Place> homePlace = PlaceOf(home);
    if (!homePlace || *homePlace != place)
        return std::nullopt;
    // The missing levels are made below the home folder, never the home folder itself.
    SftpResult<SftpAttributes> homeInfo = SftpStat(m_link.Session(), home);
    if (!homeInfo.Ok() || homeInfo.value.Type() != SftpFileType::Folder)
        return std::nullopt;
    std::string trash = home;
    for (const char* level : {".local", "share", "Trash"}) {
        trash = Join(trash, level);
        if (!OwnFolder(trash))
            return std::nullopt;
    }
    if (PlaceOf(trash) != place)
        return std::nullopt;
    Folders folders{Join(trash, "files"), Join(trash, "info"), {}};
    if (!OwnFolder(folders.files) || !OwnFolder(folders.info))
        return std::nullopt;
    return folders;
}

std::optional<RemoteTrash::Folders> RemoteTrash::TopTrash(const std::string& folder, const Place& place) {
    // Every level above the folder is asked at once; the top is the last one on the same file system.
    SftpSession& session = m_link.Session();
    std::vector<std::string> levels;
    for (std::string level = folder; level != "/";) {
        level = FolderOf(level);
        levels.push_back(level);
    }
    std::vector<SftpRequestId> asked;
    for (const std::string& level : levels)
        asked.push_back(session.Send(SftpStatvfsRequest(level)));
    std::string top = folder;
    bool changed = false;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SftpReply reply = session.Await(asked[i]);
        if (changed)
            continue;
        if (reply.type != SftpType::ExtendedReply) {
            changed = true; // a level that cannot be looked at is taken for another file system's
            continue;
        }
        PacketReader reader(reply.data);
        std::uint64_t blockSize = reader.U64();
        reader.U64();
        std::uint64_t blocks = reader.U64();
        reader.U64();
        reader.U64();
        std::uint64_t files = reader.U64();
        reader.U64();
        reader.U64();
        std::uint64_t id = reader.U64();
        if (reader.Failed() || Place{id, blockSize, blocks, files} != place)
            changed = true;
        else
            top = levels[i];
    }
    const std::string uid = std::to_string(Uid());
    std::string own;
    SftpResult<SftpAttributes> shared = SftpLstat(session, Join(top, ".Trash"));
    if (shared.Ok() && shared.value.Type() == SftpFileType::Folder && (shared.value.permissions & 01000) &&
        OwnFolder(Join(Join(top, ".Trash"), uid)))
        own = Join(Join(top, ".Trash"), uid);
    else if (OwnFolder(Join(top, ".Trash-" + uid)))
        own = Join(top, ".Trash-" + uid);
    else
        return std::nullopt;
    Folders folders{Join(own, "files"), Join(own, "info"), top};
    if (!OwnFolder(folders.files) || !OwnFolder(folders.info))
        return std::nullopt;
    return folders;
}

std::optional<RemoteTrash::Place> RemoteTrash::FolderPlace(const std::string& folder) {
    if (auto found = m_folderPlaces.find(folder); found != m_folderPlaces.end())
        return found->second;
    std::optional<Place> place = PlaceOf(folder);
    if (place)
        m_folderPlaces.emplace(folder, *place);
    return place;
}

const RemoteTrash::Folders* RemoteTrash::For(const std::string& folder, SystemError& error) {
    std::optional<Place> place = FolderPlace(folder);
    if (!place) {
        if (m_link.Session().IsBroken())
            error = {ECONNRESET, m_link.EndMessage()};
        return nullptr;
    }
    auto found = m_trashes.find(*place);
    if (found == m_trashes.end()) {
        std::optional<Folders> folders = HomeTrash(*place);
        if (!folders)
            folders = TopTrash(folder, *place);
        found = m_trashes.emplace(*place, std::move(folders)).first;
    }
    if (m_link.Session().IsBroken()) {
        error = {ECONNRESET, m_link.EndMessage()};
        return nullptr;
    }
    return found->second ? &*found->second : nullptr;
}

TrashOutcome RemoteTrash::Put(const std::string& path, bool keep, RemoteTrashEntry* entry,
                              SystemError& error) {
    SftpSession& session = m_link.Session();
    const Folders* trash = For(FolderOf(path), error);
    if (!trash && error.text.empty())
        if (SftpError refused = WriteRefusal(session, FolderOf(path), {}); refused.number == EROFS)
            error = {refused.number, refused.text};
    if (!trash)
        return error.text.empty() ? TrashOutcome::Unusable : TrashOutcome::Failed;
    std::string original = path;
    if (!trash->top.empty() && trash->top != "/" && original.starts_with(trash->top + "/"))
        original.erase(0, trash->top.size() + 1);
    else if (trash->top == "/")
        original.erase(0, 1);
    const std::string infoText = TrashInfoText(original, std::time(nullptr)) + OwnTrashInfoMark();
    const std::string name = NameOf(path);
    for (int attempt = 1; attempt <= kEntryAttempts; ++attempt) {
        const std::string entryName = TrashEntryName(name, attempt);
        const std::string infoPath = Join(trash->info, entryName + std::string(kTrashInfoSuffix));
        const std::string filePath = Join(trash->files, entryName);
        SftpResult<std::string> infoFile =
            SftpOpen(session, infoPath, kSftpOpenWrite | kSftpOpenCreate | kSftpOpenExclusive,
                     SftpAttributes().WithPermissions(0600));
        if (!infoFile.Ok()) {
            if (session.IsBroken()) {
                error = {ECONNRESET, m_link.EndMessage()};
                return TrashOutcome::Failed;
            }
            if (SftpLstat(session, infoPath).Ok())
                continue; // taken: the next name
            // A file on a read-only file system is the read-only error at once, as locally.
            if (SftpError refused = WriteRefusal(session, FolderOf(path), infoFile.error);
                refused.number == EROFS) {
                error = {refused.number, refused.text};
                return TrashOutcome::Failed;
            }
            return TrashOutcome::Unusable;
        }
        // Written, made durable where the server can, and closed, in one round trip.
        const SftpRequestId written = session.Send(SftpWriteRequest(infoFile.value, 0, infoText));
        const SftpRequestId synced =
            session.Supports(SftpExtension::Fsync) ? session.Send(SftpFsyncRequest(infoFile.value)) : 0;
        const SftpRequestId closed = session.Send(SftpHandleRequest(SftpType::Close, infoFile.value));
        SftpError writeError = StatusOf(session.Await(written));
        if (synced)
            if (SftpError syncError = StatusOf(session.Await(synced)); !writeError.IsError())
                writeError = std::move(syncError);
        SftpError closeError = StatusOf(session.Await(closed));
        if (writeError.IsError() || closeError.IsError()) {
            SftpRemove(session, infoPath);
            if (session.IsBroken()) {
                error = {ECONNRESET, m_link.EndMessage()};
                return TrashOutcome::Failed;
            }
            return TrashOutcome::Unusable;
        }
        RemoteStepDone(RemoteStep::InfoWritten);
        // The draft's rename never replaces; neither does a hard link.
        SftpError moved = keep ? SftpHardlink(session, path, filePath) : SftpRename(session, path, filePath);
        if (!moved.IsError()) {
            RemoteStepDone(keep ? RemoteStep::Linked : RemoteStep::Renamed);
            if (entry)
                *entry = {filePath, infoPath};
            return TrashOutcome::Trashed;
        }
        SftpRemove(session, infoPath);
        if (session.IsBroken()) {
            error = {ECONNRESET, m_link.EndMessage()};
            return TrashOutcome::Failed;
        }
        SftpResult<SftpAttributes> taken = SftpLstat(session, filePath);
        if (taken.Ok())
            continue;
        if (!SftpLstat(session, path).Ok())
            return TrashOutcome::Gone;
        // A link the server refuses (a file of another owner, a file system without links) leaves the
        // Trash unusable for this file; a rename refused is the delete's own error.
        if (keep)
            return TrashOutcome::Unusable;
        error = {moved.number, moved.text};
        return TrashOutcome::Failed;
    }
    return TrashOutcome::Unusable;
}
