#include "core/fileops/commit_queue.h"

#include "core/fileops/file_stamp.h"
#include "core/fileops/take_name.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace {

// A group ends at whichever limit comes first. Two groups and a group's worth of copies made ahead hold
// their files open at a time, so the file limit stays well inside the process's descriptor limit.
constexpr std::size_t kMaxGroupFiles = 256;
constexpr std::uint64_t kGroupBytes = 64u << 20;
constexpr auto kGroupTime = std::chrono::milliseconds(200);
// How often a copy takes the full check again when files keep appearing under a name that was free.
constexpr int kTakeNameAttempts = 4;

std::size_t GroupFileLimitNow() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMaxGroupFiles;
    return std::clamp<std::size_t>(limit.rlim_cur / 8, 1, kMaxGroupFiles);
}

// The file under name in the folder, a link itself (existing), and the file the destination is judged by
// (judged): a link's target where it leads to one, as the comparison saw it. False when nothing is there.
bool DestinationFile(int folderFd, const std::string& name, struct stat& existing, struct stat& judged) {
    if (::fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISLNK(existing.st_mode) || ::fstatat(folderFd, name.c_str(), &judged, 0) != 0)
        judged = existing;
    return true;
}

} // namespace

CommitQueue::CommitQueue(FileOperationContext& context, DestinationFolderCache& folders,
                         void (*replaceStepHook)(), bool wholeSecondSources)
    : m_context(context), m_folders(folders), m_replaceStepHook(replaceStepHook),
      m_wholeSecondSources(wholeSecondSources), m_session(context.Session()), m_trash(m_session.Trashes()),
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
// since the last flush began and those the command's earlier requests left to be flushed.
void CommitQueue::StartFlush(bool waited, const std::vector<GroupFlushWork::File>& alsoFlushed) {
    GroupFlushWork work;
    m_flushingEarlier = m_session.TakeOutstanding();
    for (const UniqueFd& folder : m_flushingEarlier)
        work.folders.push_back(folder.Get());
    for (const PendingCopy& pending : m_group)
        work.files.push_back({pending.temporary.Fd(), pending.folder->device, pending.folder->fd.Get()});
    work.files.insert(work.files.end(), alsoFlushed.begin(), alsoFlushed.end());
    m_folders.ForEach([&work](DestinationFolder& folder) {
        folder.beingFlushed = folder.renamedInto;
        if (folder.renamedInto)
            work.folders.push_back(folder.fd.Get());
        folder.renamedInto = false;
    });
    m_flushing = std::move(m_group);
    m_group.clear();
    m_groupBytes = 0;
    m_flush.Start(std::move(work), waited);
}

// Waits for the running flush and renames its group's copies into place, in order.
void CommitQueue::FinishFlush(std::vector<int>* alsoErrors) {
    std::vector<int> errors = m_flush.Wait();
    if (alsoErrors && errors.size() >= m_flushing.size())
        alsoErrors->assign(errors.begin() + static_cast<std::ptrdiff_t>(m_flushing.size()), errors.end());
    m_flushingEarlier.clear();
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
    StartFlush(true);
    FinishFlush();
}

void CommitQueue::Commit(const std::vector<GroupFlushWork::File>& alsoFlushed, std::vector<int>& alsoErrors) {
    alsoErrors.clear();
    FinishFlush();
    if (m_context.Stopped() || (m_group.empty() && alsoFlushed.empty()))
        return;
    StartFlush(true, alsoFlushed);
    FinishFlush(&alsoErrors);
}

void CommitQueue::AddDurable(PendingCopy pending) {
    if (!m_group.empty() || !m_flushing.empty()) {
        Add(std::move(pending));
        return;
    }
    CommitOne(pending);
    m_folders.CloseIdle();
}

void CommitQueue::Drop() {
    m_flush.Wait();
    m_flushingEarlier.clear();
    m_flushing.clear();
    m_group.clear();
}

void CommitQueue::FinalFlush() {
    m_folders.ForEach([this](DestinationFolder& folder) {
        if (folder.renamedInto)
            m_session.FlushLater(folder.fd.Get());
    });
    m_session.FlushTrashLater();
}

void CommitQueue::CommitOne(PendingCopy& pending) {
    const std::string& destination = pending.item->destination;
    bool permanentAgreed = false;
    for (;;) {
        SystemError failure;
        if (pending.flushError) {
            failure = ErrorFromNumber(pending.flushError);
        } else if (!CopyMatchesSource(pending.temporary.Fd(), pending.source, pending.attributes)) {
            failure = OwnError(kCopyMismatchText);
        } else {
            if (!PutInPlace(pending, permanentAgreed, failure))
                return;
            if (failure.text.empty()) {
                m_context.CountDone();
                pending.folder->renamedInto = true;
                if (pending.attributes.extendedLost)
                    m_lostAttributes.push_back(destination);
                return;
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

// Puts the checked copy under its name: where nothing was, only while nothing is (a file that came
// meanwhile takes the full check); else over the very file that was checked and kept in the Trash. A
// file put under the name before the copy takes it stays there. False when the copy is not to go in (the
// user was told or asked); failure set when an error is to be reported.
bool CommitQueue::PutInPlace(PendingCopy& pending, bool& permanentAgreed, SystemError& failure) {
    const int folderFd = pending.folder->fd.Get();
    bool replacing = !pending.destinationAbsent;
    for (int attempt = 0; attempt < kTakeNameAttempts; ++attempt) {
        std::optional<struct stat> replaced;
        if (replacing) {
            if (!ReplaceExisting(pending, permanentAgreed, replaced, failure))
                return false;
            if (!failure.text.empty())
                return true;
            if (replaced && pending.trashEntry.Holds() && !pending.trashEntry.MayBe(*replaced))
                return ReportChangedDestination(pending); // another file came between the check and the link
        }
        if (m_replaceStepHook)
            m_replaceStepHook();
        TakeNameResult taken =
            TakeDestinationName(pending.temporary, folderFd, pending.name, replaced ? &*replaced : nullptr);
        if (taken.outcome != NameTaken::Taken && !taken.replacedAnyway)
            pending.trashEntry.Withdraw();
        switch (taken.outcome) {
        case NameTaken::Taken:
            return true;
        case NameTaken::Occupied:
            replacing = true;
            continue;
        case NameTaken::DestinationChanged:
            return ReportChangedDestination(pending);
        case NameTaken::TemporaryReplaced:
            failure = OwnError(kTemporaryReplacedText);
            return true;
        case NameTaken::Failed:
            failure = ErrorFromNumber(taken.error);
            return true;
        }
    }
    return ReportChangedDestination(pending);
}

// The file under the destination name is not the one the copy was to replace: it is kept, and the user
// told so as of a destination that became newer.
bool CommitQueue::ReportChangedDestination(PendingCopy& pending) {
    pending.trashEntry.Withdraw();
    struct stat existing {};
    struct stat judged {};
    DestinationFile(pending.folder->fd.Get(), pending.name, existing, judged);
    m_context.KeepNewer(pending.item->destination, StampOf(judged), StampOf(pending.source));
    return false;
}

// Right before the rename: keeps a destination that became newer than the source, and moves the file
// that will be replaced to the Trash when the request allows undo. replaced is set to the file under the
// name (a link itself) when there is one. False when the copy is not to go in (the user was told or
// asked); error set when an error is to be reported.
bool CommitQueue::ReplaceExisting(PendingCopy& pending, bool& permanentAgreed,
                                  std::optional<struct stat>& replaced, SystemError& error) {
    const std::string& destination = pending.item->destination;
    const int folderFd = pending.folder->fd.Get();
    struct stat existing, judged;
    if (!DestinationFile(folderFd, pending.name, existing, judged))
        return true; // nothing to replace
    replaced = existing;
    if (IsNewerThanSource(judged.st_mtim, pending.source.st_mtim, m_wholeSecondSources)) {
        m_context.KeepNewer(destination, StampOf(judged), StampOf(pending.source));
        return false;
    }
    if (S_ISDIR(judged.st_mode)) {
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
