#include "core/fileops/commit_queue.h"

#include "core/fileops/file_stamp.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace {

// A group ends at whichever limit comes first. Two groups and a group's worth of copies made ahead hold
// their files open at a time, so the file limit stays well inside the process's descriptor limit.
constexpr std::size_t kMaxGroupFiles = 256;
constexpr std::uint64_t kGroupBytes = 64u << 20;
constexpr auto kGroupTime = std::chrono::milliseconds(200);

std::size_t GroupFileLimitNow() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMaxGroupFiles;
    return std::clamp<std::size_t>(limit.rlim_cur / 8, 1, kMaxGroupFiles);
}

} // namespace

CommitQueue::CommitQueue(FileOperationContext& context, DestinationFolderCache& folders,
                         void (*replaceStepHook)())
    : m_context(context), m_folders(folders), m_replaceStepHook(replaceStepHook),
      m_groupFileLimit(GroupFileLimitNow()) {}

void CommitQueue::Add(PendingCopy pending) {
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
void CommitQueue::StartFlush() {
    GroupFlushWork work;
    for (const PendingCopy& pending : m_group)
        work.files.push_back({pending.temporary.Fd(), pending.folder->device, pending.folder->fd.Get()});
    m_folders.ForEach([&work](DestinationFolder& folder) {
        folder.beingFlushed = folder.renamedInto;
        if (folder.renamedInto)
            work.folders.push_back(folder.fd.Get());
        folder.renamedInto = false;
    });
    m_flushing = std::move(m_group);
    m_group.clear();
    m_groupBytes = 0;
    m_flush.Start(std::move(work));
}

// Waits for the running flush and renames its group's copies into place, in order.
void CommitQueue::FinishFlush() {
    std::vector<int> errors = m_flush.Wait();
    m_folders.ForEach([](DestinationFolder& folder) { folder.beingFlushed = false; });
    for (std::size_t i = 0; i < m_flushing.size(); ++i) {
        PendingCopy& pending = m_flushing[i];
        --pending.folder->pendingCopies;
        if (m_context.Stopped())
            continue;
        pending.flushError = i < errors.size() ? errors[i] : 0;
        CommitOne(pending);
    }
    m_flushing.clear();
    m_folders.CloseIdle();
}

void CommitQueue::Commit() {
    FinishFlush();
    if (m_group.empty() || m_context.Stopped())
        return;
    StartFlush();
    FinishFlush();
}

void CommitQueue::Drop() {
    m_flush.Wait();
    m_flushing.clear();
    m_group.clear();
}

void CommitQueue::FinalFlush() {
    m_folders.ForEach([](DestinationFolder& folder) {
        if (folder.renamedInto)
            ::fsync(folder.fd.Get());
    });
    m_trash.Flush();
}

void CommitQueue::CommitOne(PendingCopy& pending) {
    const std::string& destination = pending.item->destination;
    bool permanentAgreed = false;
    for (;;) {
        SystemError failure;
        int error = 0;
        if (pending.flushError) {
            failure = ErrorFromNumber(pending.flushError);
        } else if (!CopyMatchesSource(pending.temporary.Fd(), pending.source, pending.attributes)) {
            failure = OwnError(kCopyMismatchText);
        } else {
            // Where nothing was under the name, the rename refuses to replace anything; a file that came
            // meanwhile (EEXIST), or a file system that cannot refuse, takes the full check below.
            if (pending.destinationAbsent) {
                error = pending.temporary.RenameTo(pending.name, false);
                if (error == EEXIST || error == EINVAL || error == ENOSYS)
                    pending.destinationAbsent = false;
            }
            if (!pending.destinationAbsent) {
                if (!ReplaceExisting(pending, permanentAgreed, failure))
                    return;
                if (failure.text.empty()) {
                    if (m_replaceStepHook && pending.trashEntry.Holds())
                        m_replaceStepHook();
                    // One step: the name holds the old file until it holds the new one.
                    error = pending.temporary.RenameTo(pending.name);
                    if (error)
                        pending.trashEntry.Withdraw();
                }
            }
            if (failure.text.empty()) {
                if (error == 0) {
                    pending.folder->renamedInto = true;
                    if (pending.attributes.extendedLost)
                        m_lostAttributes.push_back(destination);
                    return;
                }
                failure = ErrorFromNumber(error);
            }
        }
        if (m_context.ReportError(destination, failure) != ErrorAnswer::Retry)
            return;
        if (pending.flushError)
            pending.flushError = ::fdatasync(pending.temporary.Fd()) == 0 ? 0 : errno;
        else
            CopyFileAttributes(pending.temporary.Fd(), pending.source, pending.attributes);
    }
}

// Right before the rename: keeps a destination that became newer than the source, and moves the file
// that will be replaced to the Trash when the request allows undo. False when the copy is not to go in
// (the user was told or asked); error set when an error is to be reported.
bool CommitQueue::ReplaceExisting(PendingCopy& pending, bool& permanentAgreed, SystemError& error) {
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
        m_context.Prompts().ReportNewerDestination(destination, StampOf(*judged), StampOf(pending.source));
        m_context.MarkAborted();
        return false;
    }
    if (S_ISDIR(judged->st_mode)) {
        error = ErrorFromNumber(EISDIR);
        return true;
    }
    if (!m_context.HasFlag(FOF_ALLOWUNDO) || permanentAgreed)
        return true;
    // The very file the rename will replace, through the same folder handle; a file that cannot be kept
    // in the Trash is not replaced (error set).
    TrashOutcome outcome = m_trash.Keep(folderFd, pending.name, destination, pending.trashEntry, error);
    if (outcome != TrashOutcome::Unusable || m_bPermanentToAll)
        return true;
    ConfirmAnswer answer = m_context.Prompts().ConfirmPermanent(destination, true);
    if (m_context.Decide(answer, m_bPermanentToAll) != FileOperationContext::Decision::Go)
        return false;
    permanentAgreed = true;
    return true;
}
