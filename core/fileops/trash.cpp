#include "core/fileops/trash.h"

#include "core/fileops/file_copy.h"
#include "core/fileops/trash_info.h"
#include "core/system/folder_paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

struct TrashFolders {
    UniqueFd files;
    UniqueFd info;
    std::string top; // the mount's top folder, which the info files' paths are relative to; empty: home
};

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The mount a folder is on (its mount id; the device where the kernel gives none).
std::uint64_t MountOf(int fd) {
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &info) == 0) {
        if (info.stx_mask & STATX_MNT_ID)
            return info.stx_mnt_id;
        return (std::uint64_t{1} << 63) | (std::uint64_t{info.stx_dev_major} << 32) | info.stx_dev_minor;
    }
    return 0;
}

// Where the open folder is now, by the kernel's account; empty when it cannot tell.
std::string FolderPathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::string path(PATH_MAX, '\0');
    ssize_t length = ::readlink(link, path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
    if (path.front() != '/' || path.ends_with(" (deleted)"))
        return {};
    return path;
}

// File systems of the system's own (memory-backed or virtual) where a Trash makes no sense.
bool HasNoTrash(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0)
        return true;
    switch (static_cast<unsigned long>(info.f_type)) {
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case SECURITYFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case SQUASHFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// A folder of ours inside parentFd, made when missing, opened without following a link and owned by us.
UniqueFd OwnFolder(int parentFd, const char* name) {
    if (::mkdirat(parentFd, name, 0700) != 0 && errno != EEXIST)
        return {};
    UniqueFd folder(::openat(parentFd, name, kFolderFlags | O_NOFOLLOW));
    struct stat info;
    if (!folder.IsOpen() || ::fstat(folder.Get(), &info) != 0 || info.st_uid != ::getuid())
        return {};
    return folder;
}

// files/ and info/ inside an open Trash folder.
std::unique_ptr<TrashFolders> OpenTrashFolders(int trashFd, std::string top) {
    auto folders = std::make_unique<TrashFolders>();
    folders->files = OwnFolder(trashFd, "files");
    folders->info = OwnFolder(trashFd, "info");
    if (!folders->files.IsOpen() || !folders->info.IsOpen())
        return nullptr;
    folders->top = std::move(top);
    return folders;
}

// The home Trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash. A missing home folder is never
// made; missing folders below it (or below the data folder's parent) are.
std::string HomeTrashPath(std::string& anchor) {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') {
        anchor = ParentFolder(data);
        return std::string(data) + "/Trash";
    }
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return {};
    anchor = home;
    return anchor + "/.local/share/Trash";
}

// The mount of path or of its nearest folder that exists.
std::uint64_t MountOfNearest(std::string path) {
    for (;;) {
        UniqueFd fd(::open(path.c_str(), kFolderFlags));
        if (fd.IsOpen())
            return MountOf(fd.Get());
        if (path == "/")
            return 0;
        path = ParentFolder(path);
    }
}

// The top folder of the mount the open folder is on.
UniqueFd MountTop(int folderFd, std::uint64_t mount) {
    UniqueFd current(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    for (int depth = 0; current.IsOpen() && depth < 4096; ++depth) {
        UniqueFd parent(::openat(current.Get(), "..", kFolderFlags));
        struct stat here, above;
        if (!parent.IsOpen() || ::fstat(current.Get(), &here) != 0 || ::fstat(parent.Get(), &above) != 0)
            return {};
        if ((here.st_dev == above.st_dev && here.st_ino == above.st_ino) || MountOf(parent.Get()) != mount)
            return current;
        current = std::move(parent);
    }
    return {};
}

// The Trash of the mount the open folder is on: $topdir/.Trash/$UID where an administrator made a shared
// .Trash (a real folder with the sticky bit), else $topdir/.Trash-$UID. Null when it cannot be had.
std::unique_ptr<TrashFolders> OpenMountTrash(int folderFd, std::uint64_t mount) {
    UniqueFd top = MountTop(folderFd, mount);
    if (!top.IsOpen() || HasNoTrash(top.Get()))
        return nullptr;
    std::string topPath = FolderPathOf(top.Get());
    if (topPath.empty())
        return nullptr;
    const std::string uid = std::to_string(::getuid());
    struct stat shared;
    if (::fstatat(top.Get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX)) {
        UniqueFd sharedFd(::openat(top.Get(), ".Trash", kFolderFlags | O_NOFOLLOW));
        if (sharedFd.IsOpen())
            if (UniqueFd own = OwnFolder(sharedFd.Get(), uid.c_str()); own.IsOpen())
                if (auto folders = OpenTrashFolders(own.Get(), topPath))
                    return folders;
    }
    UniqueFd own = OwnFolder(top.Get(), (".Trash-" + uid).c_str());
    return own.IsOpen() ? OpenTrashFolders(own.Get(), std::move(topPath)) : nullptr;
}

// A copy of the file (or of the link itself) under entryName in the Trash's files folder, made durable.
int CopyIntoTrash(int folderFd, const std::string& name, int filesFd, const std::string& entryName) {
    UniqueFd source(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!source.IsOpen()) {
        if (errno != ELOOP)
            return errno;
        std::string target(PATH_MAX, '\0');
        ssize_t length = ::readlinkat(folderFd, name.c_str(), target.data(), target.size());
        if (length < 0)
            return errno;
        target.resize(static_cast<std::size_t>(length));
        return ::symlinkat(target.c_str(), filesFd, entryName.c_str()) == 0 ? 0 : errno;
    }
    struct stat info;
    if (::fstat(source.Get(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EPERM;
    UniqueFd copy(::openat(filesFd, entryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!copy.IsOpen())
        return errno;
    CopiedAttributes attributes;
    DataCopyResult copied = CopyFileData(source.Get(), copy.Get(), info, [](std::uint64_t) { return true; });
    int error = copied.error;
    if (!error && copied.bytes != static_cast<std::uint64_t>(info.st_size))
        error = EAGAIN;
    if (!error)
        error = ReadFileAttributes(source.Get(), info, attributes);
    if (!error)
        error = CopyFileAttributes(copy.Get(), info, attributes);
    if (!error && ::fdatasync(copy.Get()) != 0)
        error = errno;
    if (error)
        ::unlinkat(filesFd, entryName.c_str(), 0);
    return error;
}

// Errors where the file system cannot give a file a second name, though a copy may still be made.
bool CannotLink(int error) {
    return error == EPERM || error == EMLINK || error == EOPNOTSUPP || error == ENOSYS;
}

} // namespace

bool TrashEntry::MayBe(const struct stat& file) const {
    struct stat entry;
    if (!m_linked)
        return true;
    return ::fstatat(m_filesFd, m_name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           entry.st_dev == file.st_dev && entry.st_ino == file.st_ino;
}

void TrashEntry::Withdraw() {
    if (m_name.empty())
        return;
    ::unlinkat(m_filesFd, m_name.c_str(), 0);
    ::unlinkat(m_infoFd, (m_name + std::string(kTrashInfoSuffix)).c_str(), 0);
    m_name.clear();
}

Trash::Trash() = default;
Trash::~Trash() = default;

TrashFolders* Trash::FoldersFor(int folderFd) {
    if (!m_bHomeLooked) {
        m_bHomeLooked = true;
        std::string anchor;
        const std::string path = HomeTrashPath(anchor);
        if (!path.empty() && IsFolder(anchor) && path.starts_with(anchor) &&
            MakeFolders(path, anchor.size())) {
            UniqueFd trashFd(::open(path.c_str(), kFolderFlags));
            if (trashFd.IsOpen())
                m_home = OpenTrashFolders(trashFd.Get(), {});
        }
        m_homeMount = m_home ? MountOf(m_home->files.Get()) : MountOfNearest(path.empty() ? "/" : path);
    }
    const std::uint64_t mount = MountOf(folderFd);
    if (mount == m_homeMount)
        return m_home.get();
    auto [found, added] = m_mountTrashes.try_emplace(mount);
    if (added)
        found->second = OpenMountTrash(folderFd, mount);
    return found->second.get();
}

TrashOutcome Trash::Move(int folderFd, const std::string& name, SystemError& error) {
    return Put(folderFd, name, false, nullptr, error);
}

TrashOutcome Trash::Keep(int folderFd, const std::string& name, TrashEntry& entry, SystemError& error) {
    return Put(folderFd, name, true, &entry, error);
}

TrashOutcome Trash::Put(int folderFd, const std::string& name, bool keep, TrashEntry* entry,
                        SystemError& failure) {
    struct stat info;
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return TrashOutcome::Gone;
        failure = LastSystemError();
        return TrashOutcome::Failed;
    }
    if (S_ISDIR(info.st_mode)) {
        failure = ErrorFromNumber(EISDIR);
        return TrashOutcome::Failed;
    }
    TrashFolders* trash = FoldersFor(folderFd);
    if (!trash)
        return TrashOutcome::Unusable;

    const std::string folder = FolderPathOf(folderFd);
    std::string original = (folder == "/" ? std::string() : folder) + "/" + name;
    if (!trash->top.empty()) {
        const std::string top = trash->top == "/" ? std::string() : trash->top;
        if (original.starts_with(top + "/"))
            original.erase(0, top.size() + 1);
    }
    const std::string infoText = TrashInfoText(original, std::time(nullptr));

    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string entryName = TrashEntryName(name, attempt);
        const std::string infoName = entryName + std::string(kTrashInfoSuffix);
        UniqueFd infoFile(::openat(trash->info.Get(), infoName.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!infoFile.IsOpen()) {
            if (errno == EEXIST)
                continue;
            return TrashOutcome::Unusable;
        }
        const int infoFd = trash->info.Get();
        auto dropInfo = [&] { ::unlinkat(infoFd, infoName.c_str(), 0); };
        int error = WriteAll(infoFile.Get(), infoText.data(), infoText.size());
        if (::close(infoFile.Release()) != 0 && !error)
            error = errno;
        if (error) {
            dropInfo();
            return TrashOutcome::Unusable;
        }
        const int filesFd = trash->files.Get();
        int result = keep ? ::linkat(folderFd, name.c_str(), filesFd, entryName.c_str(), 0)
                          : ::renameat2(folderFd, name.c_str(), filesFd, entryName.c_str(), RENAME_NOREPLACE);
        error = result == 0 ? 0 : errno;
        const bool linked = keep && error == 0;
        // A file system that cannot refuse to replace: the entry's name is free once its info file is ours
        // and nothing is under it.
        struct stat taken;
        if (!keep && error == EINVAL &&
            ::fstatat(filesFd, entryName.c_str(), &taken, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            error = ::renameat(folderFd, name.c_str(), filesFd, entryName.c_str()) == 0 ? 0 : errno;
        if (keep && CannotLink(error))
            error = CopyIntoTrash(folderFd, name, filesFd, entryName);
        if (error == 0) {
            m_touched.insert(trash);
            if (entry)
                *entry = TrashEntry(filesFd, infoFd, entryName, linked);
            return TrashOutcome::Trashed;
        }
        dropInfo();
        if (error == EEXIST)
            continue;
        if (error == ENOENT)
            return TrashOutcome::Gone;
        if (error == EXDEV)
            return TrashOutcome::Unusable;
        failure = ErrorFromNumber(error);
        return TrashOutcome::Failed;
    }
    return TrashOutcome::Unusable;
}

void Trash::Flush() {
    for (TrashFolders* trash : m_touched) {
        ::fsync(trash->files.Get());
        ::fsync(trash->info.Get());
    }
    m_touched.clear();
}
