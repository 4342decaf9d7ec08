#include "core/fileops/copy_request.h"

#include "core/fileops/commit_queue.h"
#include "core/fileops/copy_dispatcher.h"
#include "core/fileops/destination_folder_cache.h"
#include "core/fileops/file_stamp.h"
#include "core/fileops/prepared_copies.h"
#include "core/fileops/remote_source.h"
#include "core/fileops/single_file_copy.h"

#include <atomic>
#include <cerrno>
#include <optional>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace {

constexpr std::size_t kWorkers = 2;
// A request of fewer files is copied on its own thread: starting and joining the workers would take
// longer than they save.
constexpr std::size_t kFilesForWorkers = 16;

std::atomic<int> g_copyWorkers{-1};
std::atomic<void (*)()> g_replaceStepHook{nullptr};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The same file, not changed since: its size, last-write and change times are as they were.
bool SameFileState(const struct stat& a, const struct stat& b) {
    return SameFile(a, b) && a.st_size == b.st_size && SameTime(a.st_mtim, b.st_mtim) &&
           SameTime(a.st_ctim, b.st_ctim);
}

// Two threads take the per-file system calls off the calling thread, each serving whole folders, since the
// folder's lock is what creating temporaries and renaming contend for; more threads lose to that
// contention again. One core gains nothing from a second thread, so there the calling thread copies alone,
// as it does a request of a few files.
std::size_t WorkerCount(std::size_t files) {
    if (int chosen = g_copyWorkers.load(); chosen >= 0)
        return static_cast<std::size_t>(chosen);
    if (files < kFilesForWorkers)
        return 0;
    cpu_set_t cores;
    int usable = ::sched_getaffinity(0, sizeof cores, &cores) == 0
                     ? CPU_COUNT(&cores)
                     : static_cast<int>(std::thread::hardware_concurrency());
    return usable <= 1 ? 0 : kWorkers;
}

// One copy request: each item is either handed to a worker, when nothing about it needs a question, or
// decided and copied on the calling thread after the files before it; every finished copy then goes
// through the commit queue. The questions of one file are asked once the files before it are in place.
class CopyRun {
public:
    CopyRun(FileOperationContext& context, RemoteSide* remoteSource)
        : m_context(context), m_remoteSource(remoteSource) {}
    void Run();

private:
    enum class Outcome { Copied, Skipped, Failed };
    std::size_t TakePrepared();
    bool TakePrepared(PreparedCopy& copy);
    bool HandOver(const FileOperationItem& item);
    void Collected(CopyJob& job);
    void CopySerially(const FileOperationItem& item);
    Outcome CopyItem(const FileOperationItem& item, bool& replaceAgreed, std::uint64_t& size,
                     CopyFailure& failure);
    void AnswerFailure(const FileOperationItem& item, CopyFailure failure, bool& replaceAgreed,
                       std::uint64_t& size);
    bool ReplacesWithoutAsking() const {
        return m_context.Session().ReplacesAll() || m_context.HasFlag(FOF_NOCONFIRMATION);
    }

    FileOperationContext& m_context;
    // Sources on a server are read on the calling thread, over its one session.
    RemoteSide* const m_remoteSource;
    std::optional<RemoteReadAhead> m_readAhead;
    // In this order, so that the workers are joined before the copies go, and the copies before their
    // folders and the sources' folder.
    const CopySourceFolder m_sources{m_remoteSource ? std::string()
                                                    : m_context.Request().sourceComparedFolder};
    DestinationFolderCache m_folders{m_context, [this] { m_commits.Commit(); }};
    CommitQueue m_commits{m_context, m_folders, g_replaceStepHook.load(), m_remoteSource != nullptr};
    CopyDispatcher m_dispatcher{m_context, m_sources,
                                m_remoteSource ? 0 : WorkerCount(m_context.Request().items.size()),
                                m_commits.GroupFileLimit(), [this](CopyJob& job) { Collected(job); }};
};

void CopyRun::Run() {
    const std::vector<FileOperationItem>& items = m_context.Request().items;
    if (m_remoteSource)
        m_readAhead.emplace(*m_remoteSource, items);
    for (std::size_t index = TakePrepared(); index < items.size(); ++index) {
        const FileOperationItem& item = items[index];
        if (m_context.Stopped())
            break;
        if (m_readAhead)
            m_readAhead->From(index);
        if (HandOver(item))
            continue;
        m_dispatcher
            .CollectAll(); // the earlier files are done, and asked about, before this one is looked at
        if (m_context.Stopped())
            break;
        CopySerially(item);
    }
    m_dispatcher.CollectAll();
    if (m_context.Stopped()) {
        m_commits.Drop();
    } else {
        // The upcoming requests' first files are copied now when none are, and flushed with this request's
        // last copies, so that they need no flush of their own when they run.
        FileCommandSession& session = m_context.Session();
        PreparedCopies& prepared = session.Prepared();
        std::vector<const FileOperationRequest*> upcoming = session.Upcoming();
        std::erase(upcoming, &m_context.Request());
        if (prepared.Due(upcoming))
            prepared.Prepare(upcoming, session.ReplacesAll());
        std::vector<int> errors;
        m_commits.Commit(prepared.Unflushed(), errors);
        prepared.Flushed(errors);
    }
    m_commits.FinalFlush();
    if (!m_commits.LostAttributes().empty())
        m_context.Prompts().ReportLostAttributes(m_commits.LostAttributes(),
                                                 FileOperationPrompts::LostOn::FileSystem);
}

// Takes over the durable copies made ahead for this request (its first files), as long as each still
// stands as it was decided on; returns the number of files taken over.
std::size_t CopyRun::TakePrepared() {
    std::vector<PreparedCopy> prepared = m_context.Session().Prepared().Take(m_context.Request());
    std::size_t taken = 0;
    while (taken < prepared.size() && !m_context.Stopped() && TakePrepared(prepared[taken]))
        ++taken;
    return taken;
}

// A durable copy made ahead goes into place when its folder, its source and its destination are as they
// were when it was made, so that it still needs no question.
bool CopyRun::TakePrepared(PreparedCopy& copy) {
    const FileOperationItem& item = m_context.Request().items[copy.index];
    std::string folderPath, name;
    CopyFailure failure;
    if (!SplitDestination(item, folderPath, name, failure) || name != copy.name)
        return false;
    DestinationFolder* folder = m_folders.Open(folderPath, failure, false);
    struct stat folderInfo, source, existing;
    if (!folder || ::fstat(folder->fd.Get(), &folderInfo) != 0 || !SameFile(folderInfo, copy.folderInfo) ||
        ::stat(item.source.c_str(), &source) != 0 || !SameFileState(source, copy.source))
        return false;
    const bool absent = ::fstatat(folder->fd.Get(), name.c_str(), &existing, 0) != 0;
    if (absent != copy.destinationAbsent || (absent && errno != ENOENT) ||
        !CopyNeedsNoQuestion(m_context.Request(), m_context.Session().ReplacesAll(),
                             absent ? nullptr : &existing, source))
        return false;
    if (!m_context.ReportProgress(item.source))
        return false;
    copy.temporary.SetFolder(folder->fd.Get());
    m_commits.AddDurable({&item,
                          folder,
                          std::move(name),
                          copy.source,
                          std::move(copy.temporary),
                          std::move(copy.attributes),
                          copy.destinationAbsent,
                          0,
                          {}});
    m_context.FinishFile(static_cast<std::uint64_t>(copy.source.st_size));
    return true;
}

// Hands the file to a worker when everything about it is settled without a question: its folder is there
// (or is made without asking) and nothing is under its name, or what is there is older and replaced
// without asking. False when the calling thread is to copy it itself, after the files before it.
bool CopyRun::HandOver(const FileOperationItem& item) {
    if (!m_dispatcher.HasWorkers())
        return false;
    std::string folderPath, name;
    CopyFailure failure;
    if (!SplitDestination(item, folderPath, name, failure))
        return false;
    m_dispatcher.MakeRoom();
    if (m_context.Stopped())
        return true;
    DestinationFolder* folder = m_folders.Open(folderPath, failure, false);
    if (!folder)
        return false;
    struct stat existing, source;
    bool destinationAbsent = false;
    if (::fstatat(folder->fd.Get(), name.c_str(), &existing, 0) == 0) {
        if (::stat(item.source.c_str(), &source) != 0 ||
            !CopyNeedsNoQuestion(m_context.Request(), m_context.Session().ReplacesAll(), &existing, source))
            return false;
    } else if (errno == ENOENT) {
        destinationAbsent = true;
    } else {
        return false;
    }
    m_dispatcher.HandOver(item, *folder, std::move(name), destinationAbsent);
    return true;
}

// A file a worker copied, taken back in item order: its copy joins the commit queue, its error is asked
// about.
void CopyRun::Collected(CopyJob& job) {
    const FileOperationItem& item = *job.item;
    auto size = static_cast<std::uint64_t>(job.source.info.st_size);
    bool replaceAgreed = false; // the worker had it only where no question was due
    if (job.step == CopyStep::Done)
        m_commits.Add({&item,
                       job.folder,
                       std::move(job.name),
                       job.source.info,
                       std::move(job.copy.temporary),
                       std::move(job.copy.attributes),
                       job.destinationAbsent,
                       0,
                       {}});
    else if (job.step == CopyStep::Failed)
        AnswerFailure(item, std::move(job.failure), replaceAgreed, size);
    if (!m_context.Stopped())
        m_context.FinishFile(size);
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
        m_commits.Commit(); // the files before this one are in place before the question about it
        if (m_context.Stopped() || m_context.ReportError(failure.path, failure.error) != ErrorAnswer::Retry)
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
    if (!SplitDestination(item, folderPath, name, failure, m_remoteSource != nullptr))
        return Outcome::Failed;
    OpenedSource source;
    RemoteOpenedSource remote;
    const RemoteReadAhead* ahead = m_readAhead ? &*m_readAhead : nullptr;
    if (m_remoteSource ? !OpenRemoteSource(*m_remoteSource, item.source, remote, failure, ahead)
                       : !m_sources.Open(item.source, source, failure))
        return Outcome::Failed;
    if (m_remoteSource)
        source.info = remote.info;
    const struct stat& sourceInfo = source.info;
    size = static_cast<std::uint64_t>(sourceInfo.st_size);

    DestinationFolder* folder = m_folders.Open(folderPath, failure);
    if (!folder)
        return failure.error.text.empty() ? Outcome::Skipped : Outcome::Failed;

    struct stat existing;
    bool destinationAbsent = false;
    if (::fstatat(folder->fd.Get(), name.c_str(), &existing, 0) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            failure = {destination, ErrorFromNumber(EISDIR)};
            return Outcome::Failed;
        }
        if (IsNewerThanSource(existing.st_mtim, sourceInfo.st_mtim, m_remoteSource != nullptr)) {
            m_commits.Commit();
            if (m_context.Stopped())
                return Outcome::Skipped;
            m_context.KeepNewer(destination, StampOf(existing), StampOf(sourceInfo));
            return Outcome::Skipped;
        }
        if (!replaceAgreed && !ReplacesWithoutAsking()) {
            m_commits.Commit();
            if (m_context.Stopped())
                return Outcome::Skipped;
            ConfirmAnswer answer =
                m_context.Prompts().ConfirmReplace(destination, StampOf(existing), StampOf(sourceInfo));
            bool yesToAll = false;
            if (m_context.Decide(answer, yesToAll) != FileOperationContext::Decision::Go)
                return Outcome::Skipped;
            if (yesToAll)
                m_context.Session().ReplaceAll();
            replaceAgreed = true;
        }
    } else if (errno == ENOENT) {
        destinationAbsent = true;
    } else {
        failure = {destination, LastSystemError()};
        return Outcome::Failed;
    }

    FinishedCopy copy;
    auto chunkDone = [&](std::uint64_t bytes) { return m_context.ReportProgress(item.source, bytes); };
    CopyStep step = m_remoteSource ? CopyRemoteToTemporary(*m_remoteSource, remote, item.source, destination,
                                                           folder->fd.Get(), chunkDone, copy, failure, ahead)
                                   : CopyToTemporary(source, item.source, destination, folder->fd.Get(),
                                                     chunkDone, copy, failure);
    if (step != CopyStep::Done)
        return step == CopyStep::Stopped ? Outcome::Skipped : Outcome::Failed;
    m_commits.Add({&item,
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

} // namespace

void RunCopyRequest(FileOperationContext& context, RemoteSide* remoteSource) {
    CopyRun(context, remoteSource).Run();
}

void SetCopyWorkerCount(int count) {
    g_copyWorkers = count;
}

void SetReplaceStepHook(void (*hook)()) {
    g_replaceStepHook = hook;
}
