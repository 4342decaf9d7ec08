#include "core/fileops/copy_request.h"

#include "core/fileops/file_copy.h"
#include "core/fileops/folder_beneath.h"
#include "core/fileops/group_flush.h"
#include "core/fileops/hidden_temporary.h"
#include "core/fileops/single_file_copy.h"
#include "core/fileops/trash.h"
#include "core/fileops/worker_pool.h"
#include "core/system/folder_paths.h"
#include "core/system/unique_fd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <sched.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Finished copies wait under their temporary names until one flush makes the whole group durable (an fsync
// per small file would cost ten times the copy itself); the flush runs while the next group is copied.
// A group ends at whichever limit comes first. Two groups and a group's worth of copies made ahead hold
// their files open at a time, so the file limit stays well inside the process's descriptor limit.
constexpr std::size_t kMaxGroupFiles = 256;
constexpr std::uint64_t kGroupBytes = 64u << 20;
constexpr auto kGroupTime = std::chrono::milliseconds(200);

// How often progress is reported while the calling thread waits for one file.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);
constexpr std::size_t kWorkers = 2;

std::atomic<int> g_copyWorkers{-1};

// Two threads take the per-file system calls off the calling thread, each serving whole folders, since the
// folder's lock is what creating temporaries and renaming contend for; more threads lose to that
// contention again. One core gains nothing from a second thread, so there the calling thread copies alone.
std::size_t WorkerCount() {
    if (int chosen = g_copyWorkers.load(); chosen >= 0)
        return static_cast<std::size_t>(chosen);
    cpu_set_t cores;
    int usable = ::sched_getaffinity(0, sizeof cores, &cores) == 0
                     ? CPU_COUNT(&cores)
                     : static_cast<int>(std::thread::hardware_concurrency());
    return usable <= 1 ? 0 : kWorkers;
}

std::size_t GroupFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMaxGroupFiles;
    return std::clamp<std::size_t>(limit.rlim_cur / 8, 1, kMaxGroupFiles);
}

FileStamp StampOf(const struct stat& info) {
    return {info.st_mtim, static_cast<std::uint64_t>(info.st_size), (info.st_mode & 0222) == 0};
}

bool IsNewer(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

std::atomic<void (*)()> g_replaceStepHook{nullptr};

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The folder a request copies into, as given, without the slashes at its end.
std::string RequestFolder(const std::string& folder) {
    std::size_t end = folder.find_last_not_of('/');
    return end == std::string::npos ? folder.substr(0, 1) : folder.substr(0, end + 1);
}

// The part of path below folder ("" for folder itself); false when path does not lie inside folder.
bool PathBelow(const std::string& path, const std::string& folder, std::string& relative) {
    if (folder == "/") {
        relative = path.substr(1);
        return IsFullPath(path);
    }
    if (path == folder) {
        relative.clear();
        return true;
    }
    if (!path.starts_with(folder) || path[folder.size()] != '/')
        return false;
    relative = path.substr(folder.size() + 1);
    return true;
}

struct DestinationFolder {
    UniqueFd fd;
    dev_t device = 0;
    std::size_t pendingCopies = 0; // copies being made or waiting to be renamed into it
    bool renamedInto = false;      // a copy was renamed into it since the last flush began
    bool beingFlushed = false;     // the running flush uses its descriptor
    std::size_t number = 0;        // in the order the folders were opened: one worker serves a folder
};

// A finished copy under its temporary name, waiting for its group's flush and its rename.
struct PendingCopy {
    const FileOperationItem* item = nullptr;
    DestinationFolder* folder = nullptr;
    std::string name; // the final name inside the folder
    struct stat source {};
    HiddenTemporary temporary;
    CopiedAttributes attributes;
    bool destinationAbsent = false; // nothing was under the final name when the copy was decided on
    int flushError = 0;
    TrashEntry trashEntry; // the file the rename replaces, kept in the Trash
};

// One file decided on the calling thread, copied by a worker and collected back on the calling thread in
// item order.
struct CopyJob {
    const FileOperationItem* item = nullptr;
    DestinationFolder* folder = nullptr;
    int folderFd = -1;
    std::string name;
    bool destinationAbsent = false;
    // Written by the worker; read once done is set.
    OpenedSource source;
    FinishedCopy copy;
    CopyStep step = CopyStep::Stopped;
    CopyFailure failure;
    bool outOfMemory = false;
    std::atomic<std::uint64_t> bytesCopied{0};
    bool done = false; // guarded by the run's job mutex
};

// The folder and name of the item's destination; false, with failure set, when the item cannot be copied
// as it stands.
bool SplitDestination(const FileOperationItem& item, std::string& folderPath, std::string& name,
                      CopyFailure& failure) {
    const std::string& destination = item.destination;
    if (!IsFullPath(destination)) {
        failure = {destination.empty() ? item.source : destination, kNoDestinationFolderText};
        return false;
    }
    if (!IsFullPath(item.source)) {
        failure = {item.source, kNotFullPathText};
        return false;
    }
    std::size_t slash = destination.rfind('/');
    folderPath = slash == 0 ? std::string("/") : destination.substr(0, slash);
    name = destination.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        failure = {destination, ErrorText(EISDIR)};
        return false;
    }
    return true;
}

class CopyRun {
public:
    explicit CopyRun(FileOperationContext& context) : m_context(context) {}
    // Workers still copying stop at their next chunk; the pool is joined before anything they use goes.
    ~CopyRun() { m_bStopJobs = true; }
    void Run();

private:
    enum class Outcome { Copied, Skipped, Failed };
    void CopySerially(const FileOperationItem& item);
    Outcome CopyItem(const FileOperationItem& item, bool& replaceAgreed, std::uint64_t& size,
                     CopyFailure& failure);
    void AnswerFailure(const FileOperationItem& item, CopyFailure failure, bool& replaceAgreed,
                       std::uint64_t& size);
    DestinationFolder* OpenFolder(const std::string& path, CopyFailure& failure, bool mayAsk = true);
    bool OpenRoot(CopyFailure& failure);
    bool HasFlag(std::uint32_t flag) const { return m_context.HasFlag(flag); }
    FileOperationPrompts& Prompts() { return m_context.Prompts(); }

    bool Dispatch(const FileOperationItem& item);
    void Work(CopyJob& job) noexcept;
    void WaitFor(CopyJob& job);
    void CollectOne();
    void CollectAll();

    void AddToGroup(PendingCopy pending);
    void StartFlush();
    void FinishFlush();
    void Commit();
    void FinalFlush();
    void CloseIdleFolders();
    void CommitOne(PendingCopy& pending);
    bool ReplaceExisting(PendingCopy& pending, bool& permanentAgreed, std::string& reason);

    FileOperationContext& m_context;
    // Every folder below the request's destination folder is reached from this handle without following
    // links: the destination folder itself, or, while it is missing, its nearest folder that exists.
    const std::string m_destinationFolder = RequestFolder(m_context.Request().destinationFolder);
    UniqueFd m_root;
    std::string m_rootPath;
    bool m_bRootLooked = false;
    CopyFailure m_rootFailure;
    Trash m_trash;
    std::map<std::string, DestinationFolder> m_folders; // open, while copies use them
    std::set<std::string> m_cleanedFolders;             // leftovers removed during this request
    std::set<std::string> m_refusedFolders;
    std::string m_lastFolder;
    std::size_t m_foldersOpened = 0;
    std::vector<PendingCopy> m_group;    // filling
    std::vector<PendingCopy> m_flushing; // being flushed
    BackgroundFlush m_flush;
    const std::size_t m_groupFileLimit = GroupFileLimit();
    std::uint64_t m_groupBytes = 0;
    std::chrono::steady_clock::time_point m_groupStart;
    bool m_bReplaceToAll = false;
    bool m_bNewFolderToAll = false;
    bool m_bPermanentToAll = false;
    std::vector<std::string> m_lostAttributes; // copies in place without some extended attributes

    std::deque<std::unique_ptr<CopyJob>> m_jobs; // in item order: being copied or waiting to be collected
    std::mutex m_jobMutex;
    std::condition_variable m_jobDone;
    std::atomic<bool> m_bStopJobs{false};
    // The files workers may copy ahead of the one the calling thread waits for: a group's worth, since each
    // finished one holds its temporary open until it joins a group.
    const std::size_t m_filesAhead = m_groupFileLimit;
    WorkerPool m_workers{WorkerCount()}; // last: joined before the jobs and folders it uses go
};

void CopyRun::Run() {
    for (const FileOperationItem& item : m_context.Request().items) {
        if (m_context.Stopped())
            break;
        if (Dispatch(item))
            continue;
        CollectAll(); // the earlier files are done, and asked about, before this one is looked at
        if (m_context.Stopped())
            break;
        CopySerially(item);
    }
    CollectAll();
    if (m_context.Stopped()) {
        m_flush.Wait();
        m_flushing.clear(); // nothing further: the waiting temporaries go
        m_group.clear();
    } else {
        Commit();
    }
    FinalFlush();
    if (!m_lostAttributes.empty())
        Prompts().ReportLostAttributes(m_lostAttributes);
}

// The whole of one file on the calling thread, its questions asked as they come up.
void CopyRun::CopySerially(const FileOperationItem& item) {
    if (!m_context.ReportProgress(item.source))
        return;
    bool replaceAgreed = false;
    std::uint64_t size = 0;
    CopyFailure failure;
    if (CopyItem(item, replaceAgreed, size, failure) == Outcome::Failed)
        AnswerFailure(item, std::move(failure), replaceAgreed, size);
    if (!m_context.Stopped())
        m_context.FinishFile(size);
}

// Asks about a failed file; Retry copies it again on the calling thread, as often as the user asks (a
// replace agreed to for it is not asked again).
void CopyRun::AnswerFailure(const FileOperationItem& item, CopyFailure failure, bool& replaceAgreed,
                            std::uint64_t& size) {
    for (;;) {
        Commit(); // the files before this one are in place before the question about it
        if (m_context.Stopped() || m_context.ReportError(failure.path, failure.reason) != ErrorAnswer::Retry)
            return;
        failure = {};
        if (CopyItem(item, replaceAgreed, size, failure) != Outcome::Failed)
            return;
    }
}

CopyRun::Outcome CopyRun::CopyItem(const FileOperationItem& item, bool& replaceAgreed, std::uint64_t& size,
                                   CopyFailure& failure) {
    const std::string& destination = item.destination;
    std::string folderPath, name;
    if (!SplitDestination(item, folderPath, name, failure))
        return Outcome::Failed;
    OpenedSource source;
    if (!OpenCopySource(item.source, source, failure))
        return Outcome::Failed;
    const struct stat& sourceInfo = source.info;
    size = static_cast<std::uint64_t>(sourceInfo.st_size);

    DestinationFolder* folder = OpenFolder(folderPath, failure);
    if (!folder)
        return failure.reason.empty() ? Outcome::Skipped : Outcome::Failed;

    struct stat existing;
    bool destinationAbsent = false;
    if (::fstatat(folder->fd.Get(), name.c_str(), &existing, 0) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            failure = {destination, ErrorText(EISDIR)};
            return Outcome::Failed;
        }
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
    } else if (errno == ENOENT) {
        destinationAbsent = true;
    } else {
        failure = {destination, ErrorText(errno)};
        return Outcome::Failed;
    }

    FinishedCopy copy;
    CopyStep step = CopyToTemporary(
        source, item.source, destination, folder->fd.Get(),
        [&](std::uint64_t bytes) { return m_context.ReportProgress(item.source, bytes); }, copy, failure);
    if (step != CopyStep::Done)
        return step == CopyStep::Stopped ? Outcome::Skipped : Outcome::Failed;
    AddToGroup({&item,
                folder,
                std::move(name),
                sourceInfo,
                std::move(copy.temporary),
                std::move(copy.attributes),
                destinationAbsent,
                0,
                {}});
    return Outcome::Copied;
}

// Hands the file to a worker when everything about it is settled without a question: its folder is there
// (or is made without asking) and nothing is under its name, or what is there is older and replaced
// without asking. False when the calling thread is to copy it itself, after the files before it.
bool CopyRun::Dispatch(const FileOperationItem& item) {
    if (m_workers.Threads() == 0)
        return false;
    std::string folderPath, name;
    CopyFailure failure;
    if (!SplitDestination(item, folderPath, name, failure))
        return false;
    while (m_jobs.size() >= m_filesAhead && !m_context.Stopped())
        CollectOne();
    if (m_context.Stopped())
        return true;
    DestinationFolder* folder = OpenFolder(folderPath, failure, false);
    if (!folder)
        return false;
    struct stat existing, source;
    bool destinationAbsent = false;
    if (::fstatat(folder->fd.Get(), name.c_str(), &existing, 0) == 0) {
        if (S_ISDIR(existing.st_mode) || !(m_bReplaceToAll || HasFlag(FOF_NOCONFIRMATION)) ||
            ::stat(item.source.c_str(), &source) != 0 || !S_ISREG(source.st_mode) ||
            IsNewer(existing.st_mtim, source.st_mtim))
            return false;
    } else if (errno == ENOENT) {
        destinationAbsent = true;
    } else {
        return false;
    }
    auto job = std::make_unique<CopyJob>();
    job->item = &item;
    job->folder = folder;
    job->folderFd = folder->fd.Get();
    job->name = std::move(name);
    job->destinationAbsent = destinationAbsent;
    CopyJob& posted = *job;
    m_jobs.push_back(std::move(job));
    ++folder->pendingCopies;
    m_workers.Post([this, &posted] { Work(posted); }, folder->number);
    return true;
}

// On a worker: everything of the file that needs no answer.
void CopyRun::Work(CopyJob& job) noexcept {
    try {
        if (!m_bStopJobs) {
            if (!OpenCopySource(job.item->source, job.source, job.failure)) {
                job.step = CopyStep::Failed;
            } else {
                job.step = CopyToTemporary(
                    job.source, job.item->source, job.item->destination, job.folderFd,
                    [&](std::uint64_t bytes) {
                        job.bytesCopied = bytes;
                        return !m_bStopJobs;
                    },
                    job.copy, job.failure);
                if (job.step == CopyStep::Done)
                    job.bytesCopied = static_cast<std::uint64_t>(job.source.info.st_size);
            }
            job.source.fd.Reset();
        }
    } catch (...) {
        job.copy = FinishedCopy();
        job.step = CopyStep::Stopped;
        job.outOfMemory = true;
    }
    {
        std::lock_guard lock(m_jobMutex);
        job.done = true;
    }
    m_jobDone.notify_all();
}

// Waits for the job, reporting its progress now and then; Cancel there stops the workers at once.
void CopyRun::WaitFor(CopyJob& job) {
    if (m_context.Stopped())
        m_bStopJobs = true;
    std::unique_lock lock(m_jobMutex);
    while (!m_jobDone.wait_for(lock, kProgressInterval, [&job] { return job.done; })) {
        lock.unlock();
        if (!m_context.Stopped() && !m_context.ReportProgress(job.item->source, job.bytesCopied))
            m_bStopJobs = true;
        lock.lock();
    }
}

// Takes the oldest job back in item order: its copy joins the group, its error is asked about. Once the
// request has stopped, the copy is dropped with its temporary.
void CopyRun::CollectOne() {
    WaitFor(*m_jobs.front());
    std::unique_ptr<CopyJob> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    --job->folder->pendingCopies;
    if (job->outOfMemory)
        throw std::bad_alloc();
    const FileOperationItem& item = *job->item;
    if (m_context.Stopped() || !m_context.ReportProgress(item.source, job->bytesCopied)) {
        m_bStopJobs = true;
        return;
    }
    auto size = static_cast<std::uint64_t>(job->source.info.st_size);
    bool replaceAgreed = false; // the worker had it only where no question was due
    if (job->step == CopyStep::Done)
        AddToGroup({&item,
                    job->folder,
                    std::move(job->name),
                    job->source.info,
                    std::move(job->copy.temporary),
                    std::move(job->copy.attributes),
                    job->destinationAbsent,
                    0,
                    {}});
    else if (job->step == CopyStep::Failed)
        AnswerFailure(item, std::move(job->failure), replaceAgreed, size);
    if (m_context.Stopped())
        m_bStopJobs = true;
    else
        m_context.FinishFile(size);
}

void CopyRun::CollectAll() {
    while (!m_jobs.empty())
        CollectOne();
}

// Opens the request's destination folder, or its nearest folder that exists while it is missing, once per
// request; false, with failure set, when neither can be had.
bool CopyRun::OpenRoot(CopyFailure& failure) {
    if (!m_bRootLooked) {
        m_bRootLooked = true;
        std::string path = m_destinationFolder;
        if (!IsFullPath(path)) {
            m_rootFailure = {path, kNoDestinationFolderText};
        } else {
            for (;;) {
                m_root.Reset(::open(path.c_str(), kFolderFlags));
                if (m_root.IsOpen() || errno != ENOENT || path == "/")
                    break;
                path = ParentFolder(path);
            }
            if (m_root.IsOpen())
                m_rootPath = path;
            else
                m_rootFailure = {path, ErrorText(errno)};
        }
    }
    failure = m_rootFailure;
    return m_root.IsOpen();
}

// The open destination folder, created (with its missing parents) when the user agrees; null when the
// files bound for it are skipped (failure left empty), it cannot be had (failure says why) or, unless
// mayAsk, it would take a question. Every level below the request's destination folder is opened and
// made without following links, so a folder swapped for a link never leads a copy elsewhere.
DestinationFolder* CopyRun::OpenFolder(const std::string& path, CopyFailure& failure, bool mayAsk) {
    if (auto found = m_folders.find(path); found != m_folders.end()) {
        m_lastFolder = path;
        return &found->second;
    }
    if (m_refusedFolders.contains(path))
        return nullptr;
    std::string ignored, relative;
    if (!PathBelow(path, m_destinationFolder, ignored)) {
        failure = {path, kOutsideDestinationText};
        return nullptr;
    }
    if (!OpenRoot(failure)) {
        if (failure.path.empty())
            failure.path = path;
        return nullptr;
    }
    PathBelow(path, m_rootPath, relative);
    BeneathResult opened = OpenFolderBeneath(m_root.Get(), relative, false);
    if (opened.missing) {
        if (!m_bNewFolderToAll && !HasFlag(FOF_NOCONFIRMMKDIR)) {
            if (!mayAsk)
                return nullptr;
            Commit();
            if (m_context.Stopped())
                return nullptr;
            auto decision = m_context.Decide(Prompts().ConfirmNewFolder(path), m_bNewFolderToAll);
            if (decision == FileOperationContext::Decision::Skip)
                m_refusedFolders.insert(path);
            if (decision != FileOperationContext::Decision::Go)
                return nullptr;
        }
        opened = OpenFolderBeneath(m_root.Get(), relative, true);
    }
    struct stat info;
    if (opened.error || ::fstat(opened.folder.Get(), &info) != 0) {
        const std::string at =
            opened.error ? (m_rootPath == "/" ? "" : m_rootPath) + "/" + opened.stopped : path;
        failure = {opened.error ? at : path, opened.error == ELOOP
                                                 ? kFolderIsLinkText
                                                 : ErrorText(opened.error ? opened.error : errno)};
        return nullptr;
    }
    if (m_cleanedFolders.insert(path).second)
        RemoveLeftoverTemporaries(opened.folder.Get());
    m_lastFolder = path;
    DestinationFolder& folder = m_folders[path];
    folder.fd = std::move(opened.folder);
    folder.device = info.st_dev;
    folder.number = m_foldersOpened++;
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
    m_trash.Flush();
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
        int error = 0;
        if (pending.flushError) {
            reason = ErrorText(pending.flushError);
        } else if (!CopyMatchesSource(pending.temporary.Fd(), pending.source, pending.attributes)) {
            reason = kCopyMismatchText;
        } else {
            // Where nothing was under the name, the rename refuses to replace anything; a file that came
            // meanwhile (EEXIST), or a file system that cannot refuse, takes the full check below.
            if (pending.destinationAbsent) {
                error = pending.temporary.RenameTo(pending.name, false);
                if (error == EEXIST || error == EINVAL || error == ENOSYS)
                    pending.destinationAbsent = false;
            }
            if (!pending.destinationAbsent) {
                if (!ReplaceExisting(pending, permanentAgreed, reason))
                    return;
                if (reason.empty()) {
                    if (auto hook = g_replaceStepHook.load(); hook && pending.trashEntry.Holds())
                        hook();
                    // One step: the name holds the old file until it holds the new one.
                    error = pending.temporary.RenameTo(pending.name);
                    if (error)
                        pending.trashEntry.Withdraw();
                }
            }
            if (reason.empty()) {
                if (error == 0) {
                    pending.folder->renamedInto = true;
                    if (pending.attributes.extendedLost)
                        m_lostAttributes.push_back(destination);
                    return;
                }
                reason = ErrorText(error);
            }
        }
        if (m_context.ReportError(destination, reason) != ErrorAnswer::Retry)
            return;
        if (pending.flushError)
            pending.flushError = ::fdatasync(pending.temporary.Fd()) == 0 ? 0 : errno;
        else
            CopyFileAttributes(pending.temporary.Fd(), pending.source, pending.attributes);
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
    // The very file the rename will replace, through the same folder handle; a file that cannot be kept
    // in the Trash is not replaced (reason set).
    TrashOutcome outcome = m_trash.Keep(folderFd, pending.name, pending.trashEntry, reason);
    if (outcome != TrashOutcome::Unusable || m_bPermanentToAll)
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

void SetCopyWorkerCount(int count) {
    g_copyWorkers = count;
}

void SetReplaceStepHook(void (*hook)()) {
    g_replaceStepHook = hook;
}
