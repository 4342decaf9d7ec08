#include "platform/copy_request.h"

#include "platform/copy_temporary.h"
#include "platform/file_copy.h"
#include "platform/group_flush.h"
#include "platform/trash.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Finished copies wait under their temporary names until one flush makes the whole group durable (an fsync
// per small file would cost ten times the copy itself); the flush runs while the next group is copied.
// A group ends at whichever limit comes first. Two groups hold their files open at a time, so the file
// limit stays well inside the process's descriptor limit.
constexpr std::size_t kMaxGroupFiles = 256;
constexpr std::uint64_t kGroupBytes = 64u << 20;
constexpr auto kGroupTime = std::chrono::milliseconds(200);

std::size_t GroupFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMaxGroupFiles;
    return std::clamp<std::size_t>(limit.rlim_cur / 8, 1, kMaxGroupFiles);
}

FileStamp StampOf(const struct stat& info) {
    return {info.st_mtim, static_cast<std::uint64_t>(info.st_size)};
}

bool IsNewer(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Creates folder and its missing parents, the deepest first (most often only it is missing); 0, or the
// errno and the folder where it stopped.
int MakeFolders(const std::string& folder, std::string& failedAt) {
    if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST)
        return 0;
    std::size_t slash = folder.find_last_not_of('/');
    slash = slash == std::string::npos ? std::string::npos : folder.rfind('/', slash);
    if (errno != ENOENT || slash == std::string::npos || slash == 0) {
        failedAt = folder;
        return errno;
    }
    if (int error = MakeFolders(folder.substr(0, slash), failedAt))
        return error;
    if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST)
        return 0;
    failedAt = folder;
    return errno;
}

struct Failure {
    std::string path;
    std::string reason;
};

struct DestinationFolder {
    UniqueFd fd;
    dev_t device = 0;
    std::size_t pendingCopies = 0; // copies waiting to be renamed into it
    bool renamedInto = false;      // a copy was renamed into it since the last flush began
    bool beingFlushed = false;     // the running flush uses its descriptor
};

// A finished copy under its temporary name, waiting for its group's flush and its rename.
struct PendingCopy {
    const FileOperationItem* item = nullptr;
    DestinationFolder* folder = nullptr;
    std::string name; // the final name inside the folder
    struct stat source {};
    CopyTemporary temporary;
    bool modeKept = false;
    int flushError = 0;
};

class CopyRun {
public:
    explicit CopyRun(FileOperationContext& context) : m_context(context) {}
    void Run();

private:
    enum class Outcome { Copied, Skipped, Failed };
    Outcome CopyItem(const FileOperationItem& item, bool& replaceAgreed, std::uint64_t& size,
                     Failure& failure);
    DestinationFolder* OpenFolder(const std::string& path, Failure& failure);
    bool HasFlag(std::uint32_t flag) const { return m_context.HasFlag(flag); }
    FileOperationPrompts& Prompts() { return m_context.Prompts(); }

    void AddToGroup(PendingCopy pending);
    void StartFlush();
    void FinishFlush();
    void Commit();
    void FinalFlush();
    void CloseIdleFolders();
    void CommitOne(PendingCopy& pending);
    bool ReplaceExisting(PendingCopy& pending, bool& permanentAgreed, std::string& reason);

    FileOperationContext& m_context;
    std::map<std::string, DestinationFolder> m_folders; // open, while copies use them
    std::set<std::string> m_cleanedFolders;             // leftovers removed during this request
    std::set<std::string> m_refusedFolders;
    std::string m_lastFolder;
    std::vector<PendingCopy> m_group;    // filling
    std::vector<PendingCopy> m_flushing; // being flushed
    BackgroundFlush m_flush;
    const std::size_t m_groupFileLimit = GroupFileLimit();
    std::uint64_t m_groupBytes = 0;
    std::chrono::steady_clock::time_point m_groupStart;
    bool m_bReplaceToAll = false;
    bool m_bNewFolderToAll = false;
    bool m_bPermanentToAll = false;
};

void CopyRun::Run() {
    for (const FileOperationItem& item : m_context.Request().items) {
        if (!m_context.ReportProgress(item.source))
            break;
        bool replaceAgreed = false;
        std::uint64_t size = 0;
        for (;;) {
            Failure failure;
            if (CopyItem(item, replaceAgreed, size, failure) != Outcome::Failed)
                break;
            Commit(); // the files before this one are in place before the question about it
            if (m_context.Stopped() ||
                m_context.ReportError(failure.path, failure.reason) != ErrorAnswer::Retry)
                break;
        }
        if (m_context.Stopped())
            break;
        m_context.FinishFile(size);
    }
    if (m_context.Stopped()) {
        m_flush.Wait();
        m_flushing.clear(); // nothing further: the waiting temporaries go
        m_group.clear();
    } else {
        Commit();
    }
    FinalFlush();
}

CopyRun::Outcome CopyRun::CopyItem(const FileOperationItem& item, bool& replaceAgreed, std::uint64_t& size,
                                   Failure& failure) {
    auto fail = [&failure](const std::string& path, std::string reason) {
        failure = {path, std::move(reason)};
        return Outcome::Failed;
    };
    const std::string& destination = item.destination;
    if (!IsFullPath(destination))
        return fail(destination.empty() ? item.source : destination, kNoDestinationFolderText);
    if (!IsFullPath(item.source))
        return fail(item.source, kNotFullPathText);
    std::size_t slash = destination.rfind('/');
    std::string folderPath = slash == 0 ? std::string("/") : destination.substr(0, slash);
    std::string name = destination.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return fail(destination, ErrorText(EISDIR));

    // open follows a link among the sources to its file; O_NONBLOCK keeps a FIFO from hanging the copy.
    UniqueFd source(::open(item.source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat sourceInfo;
    if (!source.IsOpen() || ::fstat(source.Get(), &sourceInfo) != 0)
        return fail(item.source, ErrorText(errno));
    if (S_ISDIR(sourceInfo.st_mode))
        return fail(item.source, ErrorText(EISDIR));
    if (!S_ISREG(sourceInfo.st_mode))
        return fail(item.source, kNotRegularFileText);
    size = static_cast<std::uint64_t>(sourceInfo.st_size);

    DestinationFolder* folder = OpenFolder(folderPath, failure);
    if (!folder)
        return failure.reason.empty() ? Outcome::Skipped : Outcome::Failed;

    struct stat existing;
    if (::fstatat(folder->fd.Get(), name.c_str(), &existing, 0) == 0) {
        if (S_ISDIR(existing.st_mode))
            return fail(destination, ErrorText(EISDIR));
        if (IsNewer(existing.st_mtim, sourceInfo.st_mtim)) {
            Commit();
            if (m_context.Stopped())
                return Outcome::Skipped;
            Prompts().ReportNewerDestination(destination, StampOf(existing), StampOf(sourceInfo));
            m_context.MarkAborted();
            return Outcome::Skipped;
        }
        if (!replaceAgreed && !m_bReplaceToAll && !HasFlag(FOF_NOCONFIRMATION)) {
            Commit();
            if (m_context.Stopped())
                return Outcome::Skipped;
            ConfirmAnswer answer =
                Prompts().ConfirmReplace(destination, StampOf(existing), StampOf(sourceInfo));
            if (m_context.Decide(answer, m_bReplaceToAll) != FileOperationContext::Decision::Go)
                return Outcome::Skipped;
            replaceAgreed = true;
        }
    } else if (errno != ENOENT) {
        return fail(destination, ErrorText(errno));
    }

    CopyTemporary temporary;
    if (int error = temporary.Create(folder->fd.Get()))
        return fail(destination, ErrorText(error));
    DataCopyResult copied = CopyFileData(source.Get(), temporary.Fd(), size, [&](std::uint64_t bytes) {
        return m_context.ReportProgress(item.source, bytes);
    });
    if (copied.stopped)
        return Outcome::Skipped;
    if (copied.error)
        return fail(copied.writing ? destination : item.source, ErrorText(copied.error));
    struct stat after;
    if (::fstat(source.Get(), &after) != 0 || after.st_size != sourceInfo.st_size ||
        !SameTime(after.st_mtim, sourceInfo.st_mtim) || copied.bytes != size)
        return fail(item.source, kSourceChangedText);
    bool modeKept = false;
    if (int error = CopyFileAttributes(temporary.Fd(), sourceInfo, modeKept))
        return fail(destination, ErrorText(error));

    AddToGroup({&item, folder, std::move(name), sourceInfo, std::move(temporary), modeKept});
    return Outcome::Copied;
}

// The open destination folder, created (with its missing parents) when the user agrees; null when the
// files bound for it are skipped (failure left empty) or it cannot be had (failure says why).
DestinationFolder* CopyRun::OpenFolder(const std::string& path, Failure& failure) {
    if (auto found = m_folders.find(path); found != m_folders.end()) {
        m_lastFolder = path;
        return &found->second;
    }
    if (m_refusedFolders.contains(path))
        return nullptr;
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    UniqueFd fd(::open(path.c_str(), kFlags));
    if (!fd.IsOpen()) {
        if (errno != ENOENT) {
            failure = {path, ErrorText(errno)};
            return nullptr;
        }
        if (!m_bNewFolderToAll && !HasFlag(FOF_NOCONFIRMMKDIR)) {
            Commit();
            if (m_context.Stopped())
                return nullptr;
            auto decision = m_context.Decide(Prompts().ConfirmNewFolder(path), m_bNewFolderToAll);
            if (decision == FileOperationContext::Decision::Skip)
                m_refusedFolders.insert(path);
            if (decision != FileOperationContext::Decision::Go)
                return nullptr;
        }
        std::string failedAt;
        if (int error = MakeFolders(path, failedAt)) {
            failure = {failedAt, ErrorText(error)};
            return nullptr;
        }
        fd.Reset(::open(path.c_str(), kFlags));
    }
    struct stat info;
    if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0) {
        failure = {path, ErrorText(errno)};
        return nullptr;
    }
    if (m_cleanedFolders.insert(path).second)
        RemoveLeftoverTemporaries(fd.Get());
    m_lastFolder = path;
    DestinationFolder& folder = m_folders[path];
    folder.fd = std::move(fd);
    folder.device = info.st_dev;
    return &folder;
}

void CopyRun::AddToGroup(PendingCopy pending) {
    auto now = std::chrono::steady_clock::now();
    if (m_group.empty())
        m_groupStart = now;
    ++pending.folder->pendingCopies;
    m_groupBytes += static_cast<std::uint64_t>(pending.source.st_size);
    m_group.push_back(std::move(pending));
    if (m_group.size() >= m_groupFileLimit || m_groupBytes >= kGroupBytes ||
        now - m_groupStart >= kGroupTime) {
        FinishFlush();
        if (!m_context.Stopped())
            StartFlush();
    }
}

// Hands the filling group to a background flush, together with the folders that renames went into
// since the last flush began.
void CopyRun::StartFlush() {
    GroupFlushWork work;
    for (const PendingCopy& pending : m_group)
        work.files.push_back({pending.temporary.Fd(), pending.folder->device, pending.folder->fd.Get()});
    for (auto& [path, folder] : m_folders) {
        folder.beingFlushed = folder.renamedInto;
        if (folder.renamedInto)
            work.folders.push_back(folder.fd.Get());
        folder.renamedInto = false;
    }
    m_flushing = std::move(m_group);
    m_group.clear();
    m_groupBytes = 0;
    m_flush.Start(std::move(work));
}

// Waits for the running flush and renames its group's copies into place, in order.
void CopyRun::FinishFlush() {
    std::vector<int> errors = m_flush.Wait();
    for (auto& [path, folder] : m_folders)
        folder.beingFlushed = false;
    for (std::size_t i = 0; i < m_flushing.size(); ++i) {
        PendingCopy& pending = m_flushing[i];
        --pending.folder->pendingCopies;
        if (m_context.Stopped())
            continue;
        pending.flushError = i < errors.size() ? errors[i] : 0;
        CommitOne(pending);
    }
    m_flushing.clear();
    CloseIdleFolders();
}

// Every finished copy in place, before a question is asked and at the end.
void CopyRun::Commit() {
    FinishFlush();
    if (m_group.empty() || m_context.Stopped())
        return;
    StartFlush();
    FinishFlush();
}

// The last renames become durable with their folders.
void CopyRun::FinalFlush() {
    for (auto& [path, folder] : m_folders)
        if (folder.renamedInto)
            ::fsync(folder.fd.Get());
}

// Keeps open only the folders that copies still need (and the one the last item went to), so a request
// over many folders holds few descriptors.
void CopyRun::CloseIdleFolders() {
    std::erase_if(m_folders, [this](const auto& entry) {
        const DestinationFolder& folder = entry.second;
        return folder.pendingCopies == 0 && !folder.renamedInto && !folder.beingFlushed &&
               entry.first != m_lastFolder;
    });
}

void CopyRun::CommitOne(PendingCopy& pending) {
    const std::string& destination = pending.item->destination;
    bool permanentAgreed = false;
    for (;;) {
        std::string reason;
        if (pending.flushError)
            reason = ErrorText(pending.flushError);
        else if (!CopyMatchesSource(pending.temporary.Fd(), pending.source, pending.modeKept))
            reason = kCopyMismatchText;
        else if (!ReplaceExisting(pending, permanentAgreed, reason))
            return;
        if (reason.empty()) {
            int error = pending.temporary.RenameTo(pending.name);
            if (error == 0) {
                pending.folder->renamedInto = true;
                return;
            }
            reason = ErrorText(error);
        }
        if (m_context.ReportError(destination, reason) != ErrorAnswer::Retry)
            return;
        if (pending.flushError)
            pending.flushError = ::fdatasync(pending.temporary.Fd()) == 0 ? 0 : errno;
        else
            CopyFileAttributes(pending.temporary.Fd(), pending.source, pending.modeKept);
    }
}

// Right before the rename: keeps a destination that became newer than the source, and moves the file
// that will be replaced to the Trash when the request allows undo. False when the copy is not to go in
// (the user was told or asked); reason set when an error is to be reported.
bool CopyRun::ReplaceExisting(PendingCopy& pending, bool& permanentAgreed, std::string& reason) {
    const std::string& destination = pending.item->destination;
    const int folderFd = pending.folder->fd.Get();
    struct stat existing, target;
    if (::fstatat(folderFd, pending.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
        return true; // nothing to replace
    // A link is judged by the file it leads to, as the comparison saw it.
    const struct stat* judged = &existing;
    if (S_ISLNK(existing.st_mode) && ::fstatat(folderFd, pending.name.c_str(), &target, 0) == 0)
        judged = &target;
    if (IsNewer(judged->st_mtim, pending.source.st_mtim)) {
        Prompts().ReportNewerDestination(destination, StampOf(*judged), StampOf(pending.source));
        m_context.MarkAborted();
        return false;
    }
    if (S_ISDIR(judged->st_mode)) {
        reason = ErrorText(EISDIR);
        return true;
    }
    if (!HasFlag(FOF_ALLOWUNDO) || permanentAgreed)
        return true;
    TrashOutcome outcome = MoveToTrash(destination, reason);
    if (outcome != TrashOutcome::NotSupported || m_bPermanentToAll)
        return true;
    ConfirmAnswer answer = Prompts().ConfirmPermanent(destination, true);
    if (m_context.Decide(answer, m_bPermanentToAll) != FileOperationContext::Decision::Go)
        return false;
    permanentAgreed = true;
    return true;
}

} // namespace

void RunCopyRequest(FileOperationContext& context) {
    CopyRun(context).Run();
}
