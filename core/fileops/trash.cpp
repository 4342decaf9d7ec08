#include "core/fileops/trash.h"

#include "core/fileops/file_copy.h"
#include "core/fileops/folder_beneath.h"
#include "core/fileops/trash_info.h"
#include "core/fileops/trash_leftovers.h"
#include "core/system/folder_paths.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

struct TrashFolders {
    UniqueFd files;
    UniqueFd info;
    std::string top; // the mount's top folder, which the info files' paths are relative to; empty: home
};

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr std::size_t kLongestLinkText = std::size_t{1} << 20;

std::atomic<void (*)()> g_entryStepHook{nullptr};

// Where a folder is for the Trash: its mount (the mount id; the device where the kernel gives none) and
// its device. A btrfs subvolume is a device of its own on its parent's mount, and nothing is linked or
// renamed across devices.
Trash::Place PlaceOf(int fd) {
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &info) != 0)
        return {};
    const std::uint64_t device = (std::uint64_t{info.stx_dev_major} << 32) | info.stx_dev_minor;
    return {(info.stx_mask & STATX_MNT_ID) ? info.stx_mnt_id : (std::uint64_t{1} << 63) | device, device};
}

// The text of the open folder's link in /proc, where the kernel saw it last; empty when it gives none.
std::string LinkTextOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::string text(PATH_MAX, '\0');
    for (;;) {
        ssize_t length = ::readlink(link, text.data(), text.size());
        if (length <= 0)
            return {};
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        if (text.size() >= kLongestLinkText)
            return {};
        text.resize(text.size() * 2);
    }
}

// Whether the full path names the very folder (same device and inode). A path longer than the system
// takes in one call is followed a part at a time.
bool NamesFolder(const std::string& path, const struct stat& folder) {
    if (path.empty() || path.front() != '/')
        return false;
    UniqueFd base;
    std::size_t start = 0;
    while (path.size() - start >= PATH_MAX) {
        const std::size_t cut = path.rfind('/', start + PATH_MAX - 1);
        if (cut == std::string::npos || cut <= start)
            return false;
        UniqueFd next(::openat(base.IsOpen() ? base.Get() : AT_FDCWD, path.substr(start, cut - start).c_str(),
                               O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next.IsOpen())
            return false;
        base = std::move(next);
        start = cut + 1;
    }
    struct stat info;
    return ::fstatat(base.IsOpen() ? base.Get() : AT_FDCWD, path.c_str() + start, &info, 0) == 0 &&
           S_ISDIR(info.st_mode) && info.st_dev == folder.st_dev && info.st_ino == folder.st_ino;
}

// Where the open folder is now: the kernel's account of it when that names this very folder (a folder's
// own name may end in the " (deleted)" the kernel adds for a removed one), else requestedFolder, the
// path it was opened by. The kernel gives no account of a folder deeper than a page of path; and when
// neither names the folder, requestedFolder is the best that is known (empty: nothing is).
std::string FolderPathOf(int fd, const std::string& requestedFolder) {
    struct stat folder;
    if (::fstat(fd, &folder) != 0)
        return requestedFolder;
    std::string text = LinkTextOf(fd);
    if (NamesFolder(text, folder))
        return text;
    return requestedFolder;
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

// files/ and info/ inside an open Trash folder, rid of the info files that killed runs left there.
std::unique_ptr<TrashFolders> OpenTrashFolders(int trashFd, std::string top) {
    auto folders = std::make_unique<TrashFolders>();
    folders->files = OwnFolder(trashFd, "files");
    folders->info = OwnFolder(trashFd, "info");
    if (!folders->files.IsOpen() || !folders->info.IsOpen())
        return nullptr;
    RemoveLeftTrashInfo(folders->files.Get(), folders->info.Get());
    folders->top = std::move(top);
    return folders;
}

// Where the home Trash is, $XDG_DATA_HOME/Trash or ~/.local/share/Trash: an existing folder that it is
// made below (the home folder, where the data folder lies inside it; else the data folder's parent) and
// the levels below that folder. False when there is no home Trash to be had.
bool HomeTrashPath(std::string& anchor, std::string& levels) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string homeFolder = home && home[0] == '/' ? WithoutEndSlashes(home) : std::string();
    if (data && data[0] == '/') {
        const std::string dataFolder = WithoutEndSlashes(data);
        if (!homeFolder.empty() && PathBelow(dataFolder, homeFolder, levels)) {
            anchor = homeFolder;
        } else {
            anchor = ParentFolder(dataFolder);
            levels = dataFolder.substr(dataFolder.rfind('/') + 1);
        }
        levels += levels.empty() ? "Trash" : "/Trash";
        return true;
    }
    if (homeFolder.empty())
        return false;
    anchor = homeFolder;
    levels = ".local/share/Trash";
    return true;
}

// Opens the levels below the open folder, making each missing one private to the user (mode 0700)
// through its parent's handle and opening it without following a link, so that nothing is made through a
// link put in its way. A level that is a link already (a folder the user keeps elsewhere) is followed only
// to a folder of the user's own.
UniqueFd OpenOrMakeLevels(int baseFd, const std::string& levels) {
    UniqueFd folder(::fcntl(baseFd, F_DUPFD_CLOEXEC, 0));
    std::size_t start = 0;
    while (folder.IsOpen() && start < levels.size()) {
        std::size_t end = levels.find('/', start);
        if (end == std::string::npos)
            end = levels.size();
        const std::string name = levels.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        if (name == "." || name == "..")
            return {};
        UniqueFd level(::openat(folder.Get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
        const int error = level.IsOpen() ? 0 : errno;
        struct stat info;
        if (error == ENOENT) {
            if (::mkdirat(folder.Get(), name.c_str(), 0700) != 0 && errno != EEXIST)
                return {};
            level.Reset(::openat(folder.Get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
        } else if ((error == ELOOP || error == ENOTDIR) &&
                   ::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                   S_ISLNK(info.st_mode)) {
            level.Reset(::openat(folder.Get(), name.c_str(), kFolderFlags));
            if (level.IsOpen() && (::fstat(level.Get(), &info) != 0 || info.st_uid != ::getuid()))
                level.Reset();
        }
        folder = std::move(level);
    }
    return folder;
}

// The place of path or of its nearest folder that exists.
Trash::Place PlaceOfNearest(std::string path) {
    for (;;) {
        UniqueFd fd(::open(path.c_str(), kFolderFlags));
        if (fd.IsOpen())
            return PlaceOf(fd.Get());
        if (path == "/")
            return {};
        path = ParentFolder(path);
    }
}

// The top folder of the place the open folder is on: the top of its mount, or of its subvolume when that
// is below the mount's top.
UniqueFd PlaceTop(int folderFd, const Trash::Place& place) {
    UniqueFd current(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    for (int depth = 0; current.IsOpen() && depth < 4096; ++depth) {
        UniqueFd parent(::openat(current.Get(), "..", kFolderFlags));
        struct stat here, above;
        if (!parent.IsOpen() || ::fstat(current.Get(), &here) != 0 || ::fstat(parent.Get(), &above) != 0)
            return {};
        if ((here.st_dev == above.st_dev && here.st_ino == above.st_ino) || PlaceOf(parent.Get()) != place)
            return current;
        current = std::move(parent);
    }
    return {};
}

// The Trash of the place the open folder is on: $topdir/.Trash/$UID where an administrator made a shared
// .Trash (a real folder with the sticky bit), else $topdir/.Trash-$UID. Null when it cannot be had.
std::unique_ptr<TrashFolders> OpenPlaceTrash(int folderFd, const Trash::Place& place) {
    UniqueFd top = PlaceTop(folderFd, place);
    if (!top.IsOpen() || HasNoTrash(top.Get()))
        return nullptr;
    std::string topPath = FolderPathOf(top.Get(), {});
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

// No Trash can take the file: the user may let it go for good, unless its folder is on a read-only file
// system, where it cannot go either way and the read-only error is told at once.
TrashOutcome TrashMissing(int folderFd, SystemError& failure) {
    struct statvfs info {};
    if (::fstatvfs(folderFd, &info) == 0 && (info.f_flag & ST_RDONLY)) {
        failure = ErrorFromNumber(EROFS);
        return TrashOutcome::Failed;
    }
    return TrashOutcome::Unusable;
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
    const std::string infoName = m_name + std::string(kTrashInfoSuffix);
    // Locked as while it was filled, so that no cleaning takes the info file for one left behind between
    // the two removals.
    UniqueFd info(::openat(m_infoFd, infoName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (info.IsOpen())
        LockTrashInfo(info.Get());
    ::unlinkat(m_filesFd, m_name.c_str(), 0);
    ::unlinkat(m_infoFd, infoName.c_str(), 0);
    m_name.clear();
}

Trash::Trash() = default;
Trash::~Trash() = default;

TrashFolders* Trash::FoldersFor(int folderFd) {
    if (!m_bHomeLooked) {
        m_bHomeLooked = true;
        std::string anchor, levels;
        const bool known = HomeTrashPath(anchor, levels);
        // A missing home folder, or data folder's parent, is never made.
        UniqueFd anchorFd(known ? ::open(anchor.c_str(), kFolderFlags) : -1);
        if (anchorFd.IsOpen())
            if (UniqueFd trashFd = OpenOrMakeLevels(anchorFd.Get(), levels); trashFd.IsOpen())
                m_home = OpenTrashFolders(trashFd.Get(), {});
        m_homePlace = m_home ? PlaceOf(m_home->files.Get())
                             : PlaceOfNearest(known ? PathBeneath(anchor, levels) : std::string("/"));
    }
    const Place place = PlaceOf(folderFd);
    if (place == m_homePlace)
        return m_home.get();
    auto [found, added] = m_placeTrashes.try_emplace(place);
    if (added)
        found->second = OpenPlaceTrash(folderFd, place);
    return found->second.get();
}

TrashOutcome Trash::Move(int folderFd, const std::string& name, const std::string& requestedPath,
                         SystemError& error) {
    return Put(folderFd, name, requestedPath, false, nullptr, error);
}

TrashOutcome Trash::Keep(int folderFd, const std::string& name, const std::string& requestedPath,
                         TrashEntry& entry, SystemError& error) {
    return Put(folderFd, name, requestedPath, true, &entry, error);
}

TrashOutcome Trash::Put(int folderFd, const std::string& name, const std::string& requestedPath, bool keep,
                        TrashEntry* entry, SystemError& failure) {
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
        return TrashMissing(folderFd, failure);

    // A delete names the path it reached the file's folder by, level by level from the compared folder;
    // elsewhere the folder's own place is taken where the handle can show it.
    std::string original;
    if (!keep && requestedPath.starts_with('/')) {
        original = requestedPath;
    } else {
        const std::string folder =
            FolderPathOf(folderFd, requestedPath.empty() ? std::string() : ParentFolder(requestedPath));
        original = (folder == "/" ? std::string() : folder) + "/" + name;
    }
    if (!trash->top.empty()) {
        const std::string top = trash->top == "/" ? std::string() : trash->top;
        if (original.starts_with(top + "/"))
            original.erase(0, top.size() + 1);
    }
    const std::string infoText = TrashInfoText(original, std::time(nullptr)) + OwnTrashInfoMark();

    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string entryName = TrashEntryName(name, attempt);
        const std::string infoName = entryName + std::string(kTrashInfoSuffix);
        UniqueFd infoFile(::openat(trash->info.Get(), infoName.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!infoFile.IsOpen()) {
            if (errno == EEXIST)
                continue;
            return TrashMissing(folderFd, failure);
        }
        const int infoFd = trash->info.Get();
        auto dropInfo = [&] { ::unlinkat(infoFd, infoName.c_str(), 0); };
        // Locked through a second handle until the file is in or the info file is dropped.
        UniqueFd filling(::fcntl(infoFile.Get(), F_DUPFD_CLOEXEC, 0));
        int error = filling.IsOpen() ? LockTrashInfo(filling.Get()) : errno;
        if (!error)
            error = WriteAll(infoFile.Get(), infoText.data(), infoText.size());
        if (::close(infoFile.Release()) != 0 && !error)
            error = errno;
        if (error) {
            dropInfo();
            return TrashMissing(folderFd, failure);
        }
        if (auto hook = g_entryStepHook.load())
            hook();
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
            return TrashMissing(folderFd, failure);
        failure = ErrorFromNumber(error);
        return TrashOutcome::Failed;
    }
    return TrashMissing(folderFd, failure);
}

void Trash::Flush() {
    for (TrashFolders* trash : m_touched) {
        ::fsync(trash->files.Get());
        ::fsync(trash->info.Get());
    }
    m_touched.clear();
}

std::vector<int> Trash::TakeTouched() {
    std::vector<int> folders;
    for (TrashFolders* trash : m_touched) {
        folders.push_back(trash->files.Get());
        folders.push_back(trash->info.Get());
    }
    m_touched.clear();
    return folders;
}

void SetTrashEntryStepHook(void (*hook)()) {
    g_entryStepHook = hook;
}
