#include "core/compare/folder_read_ahead.h"

#include "core/compare/read_ahead_workers.h"
#include "core/system/name_order.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <time.h>
#include <utility>

namespace {

// How long the walk lists a pair further on while it waits for its own.
constexpr std::int64_t kHelpNs = 10'000'000;

bool IsOutOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENAMETOOLONG;
}

SideKind OpenTop(const std::string& text, UniqueFd& handle) {
    if (text.empty())
        return SideKind::Absent;
    handle.Reset(::open(text.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return handle.IsOpen() ? SideKind::Open : SideKind::Missing;
}

} // namespace

// Counts the files a worker's listing accepts, so the walk can pump for them as they come, and stops the
// listing at the end of the comparison, when the walk no longer wants it, or when the listings ahead
// would hold more than the budget (unless the walk is waiting for this one).
class FolderReadAhead::WorkerProgress : public ListingProgress {
public:
    // A deadline (CLOCK_MONOTONIC nanoseconds, 0 for none) gives the listing up once it has passed.
    WorkerProgress(FolderReadAhead& stage, Node& node, std::int64_t deadline)
        : m_stage(stage), m_node(node), m_nDeadline(deadline) {}
    ~WorkerProgress() { m_stage.m_tree.AddHeld(-static_cast<std::ptrdiff_t>(m_nReported)); }

    bool Accepted() override {
        m_node.accepted.fetch_add(1, std::memory_order_release);
        return !Cancelled();
    }
    bool KeepGoing(std::size_t bytesHeld) override {
        const std::size_t now = m_nDone + bytesHeld;
        m_stage.m_tree.AddHeld(static_cast<std::ptrdiff_t>(now) - static_cast<std::ptrdiff_t>(m_nReported));
        m_nReported = now;
        if (Cancelled())
            return false;
        const bool late = m_nDeadline != 0 && ClockNanoseconds(CLOCK_MONOTONIC) > m_nDeadline;
        if ((late || m_stage.m_tree.OverBudget()) && m_stage.GiveUp(m_node))
            m_bGivenUp = true;
        return !m_bGivenUp;
    }
    // The first side is finished: what it holds stays counted.
    void SideDone(std::size_t bytes) override { m_nDone += bytes; }

private:
    bool Cancelled() const {
        return m_node.cancel.load(std::memory_order_relaxed) || m_stage.m_pool.Stopping();
    }

    FolderReadAhead& m_stage;
    Node& m_node;
    const std::int64_t m_nDeadline;
    std::size_t m_nDone = 0;
    std::size_t m_nReported = 0;
    bool m_bGivenUp = false;
};

FolderReadAhead::FolderReadAhead(const std::string& sourceTop, const std::string& targetTop,
                                 const std::vector<std::string>& patterns, const std::string& collationLocale,
                                 const NameOrder* walkOrder, int workers, int maxWorkers,
                                 std::size_t budgetBytes, ReadAheadStatistics* statistics)
    : m_patterns(patterns), m_pWalkOrder(walkOrder), m_pStatistics(statistics),
      m_pool(*this, collationLocale, maxWorkers),
      m_tree(OpenTop(sourceTop, m_tops[0]), OpenTop(targetTop, m_tops[1]), budgetBytes, m_pool.Spent()) {
    try {
        m_pool.Start(workers);
    } catch (...) {
        // No destructor runs for an object whose constructor failed, and the tree goes before the pool.
        m_pool.Stop();
        throw;
    }
}

FolderReadAhead::~FolderReadAhead() {
    m_pool.Stop();
    if (m_pStatistics) {
        m_pStatistics->workersStarted = m_pool.Started();
        m_pStatistics->peakBytesAhead = m_tree.PeakHeld();
        m_pStatistics->biggestListing = m_tree.BiggestListing();
        m_pStatistics->listingsDropped += m_tree.ListingsDropped();
    }
}

void FolderReadAhead::CheckFailed() const {
    if (m_pool.OutOfMemory())
        throw std::bad_alloc();
}

void FolderReadAhead::WakeWorkers(std::size_t candidates) {
    if (!m_tree.BudgetFull())
        m_pool.WakeWorkers(candidates);
}

void FolderReadAhead::WakeForBudget() {
    if (m_tree.RoomAgain())
        m_pool.WakeIdle();
}

bool FolderReadAhead::GiveUp(Node& node) {
    const auto lock = m_pool.Lock();
    return ReadAheadTree::GiveUp(node);
}

void FolderReadAhead::OpenSide(Node& node, int side, UniqueFd& handle) {
    NodeSide& here = node.sides[side];
    if (here.kind != SideKind::Pending)
        return;
    if (here.path.size() >= PATH_MAX) {
        here.kind = SideKind::Unreachable;
        return;
    }
    const char* path = here.path.empty() ? "." : here.path.c_str();
    int fd = ::openat(m_tops[side].Get(), path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that can be passed through but not read lists nothing and still leads to its sub-folders.
    if (fd < 0 && errno == EACCES)
        fd = ::openat(m_tops[side].Get(), path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        here.kind = IsOutOfResources(errno) ? SideKind::Unreachable : SideKind::Missing;
        return;
    }
    handle.Reset(fd);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        here.kind = SideKind::Missing;
        return;
    }
    here.kind = SideKind::Open;
    here.identity = {info.st_dev, info.st_ino};
    here.stamp = {info.st_mtim, info.st_ctim};
}

bool FolderReadAhead::Opened(Node& node, const UniqueFd (&handles)[2], int (&fds)[2]) {
    ReadAheadPool::Section section(m_pool);
    if (node.unwanted) {
        m_tree.LetGo(node);
        return false;
    }
    ReadAheadTree::ApplyLinkRules(node);
    const bool reachable =
        node.sides[0].kind != SideKind::Unreachable && node.sides[1].kind != SideKind::Unreachable;
    node.state = reachable ? NodeState::Opened : NodeState::NotListed;
    if (node.wanted)
        m_pool.WakeWalk();
    if (!reachable) {
        node.busy = false;
        return false;
    }
    // The walk may change the node's sides from here on; the listing goes by what they are now.
    for (int side = 0; side < 2; ++side)
        if (node.sides[side].kind == SideKind::Open)
            fds[side] = handles[side].Get();
    return true;
}

FolderReadAhead::Outcome FolderReadAhead::Read(Node& node, const int (&fds)[2], const NameOrder& order,
                                               std::int64_t deadline, std::unique_ptr<PairListing>& listing,
                                               std::shared_ptr<const SubFolderList>& subFolders) {
    try {
        WorkerProgress progress(*this, node, deadline);
        listing = std::make_unique<PairListing>();
        if (!listing->Read(fds[0], fds[1], m_patterns, true, order, progress))
            return Outcome::NotListed;
        subFolders = std::make_shared<const SubFolderList>(PairSubFolders(listing->source, listing->target));
        return Outcome::Listed;
    } catch (const std::bad_alloc&) {
        return Outcome::Failed;
    } catch (const std::length_error&) {
        return Outcome::Failed;
    }
}

void FolderReadAhead::ListNode(Node& node, const NameOrder& order, std::int64_t deadline) {
    const std::int64_t wallStart = ClockNanoseconds(CLOCK_MONOTONIC);
    const std::int64_t cpuStart = ClockNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    UniqueFd handles[2];
    for (int side = 0; side < 2; ++side)
        OpenSide(node, side, handles[side]);
    int fds[2] = {-1, -1};
    if (!Opened(node, handles, fds))
        return;
    std::unique_ptr<PairListing> listing;
    std::shared_ptr<const SubFolderList> subFolders;
    const Outcome outcome = Read(node, fds, order, deadline, listing, subFolders);
    handles[0].Reset();
    handles[1].Reset();
    const std::int64_t wallNs = ClockNanoseconds(CLOCK_MONOTONIC) - wallStart;
    const std::int64_t cpuNs = ClockNanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    Store(node, outcome, std::move(listing), std::move(subFolders), wallNs, cpuNs);
}

void FolderReadAhead::Store(Node& node, Outcome outcome, std::unique_ptr<PairListing> listing,
                            std::shared_ptr<const SubFolderList> subFolders, std::int64_t wallNs,
                            std::int64_t cpuNs) {
    ReadAheadPool::Section section(m_pool);
    WakeForBudget();
    if (node.unwanted) {
        m_tree.LetGo(node);
        return;
    }
    node.busy = false;
    if (outcome == Outcome::Failed) {
        // The comparison ends when the walk comes to this pair, after the rows before it, as it would
        // had it listed the pair itself.
        node.state = NodeState::Failed;
    } else if (outcome == Outcome::NotListed) {
        node.state = NodeState::NotListed; // given up for the budget, or the comparison ends
    } else {
        WakeWorkers(m_tree.Store(node, std::move(listing), std::move(subFolders)));
        m_pool.Rule().NoteListing(wallNs, cpuNs);
    }
    if (node.wanted)
        m_pool.WakeWalk();
}

FolderReadAhead::Node* FolderReadAhead::Child(Node* parent, std::size_t index) {
    const auto lock = m_pool.Lock();
    CheckFailed();
    // More workers when the listings are seen to wait (WorkerCountRule).
    m_pool.PairAsked();
    return m_tree.Child(parent, index);
}

FolderReadAhead::Answer FolderReadAhead::ListedByWalk() {
    if (m_pStatistics)
        ++m_pStatistics->pairsListedByWalk;
    return Answer::ListHere;
}

FolderReadAhead::Answer FolderReadAhead::Await(Node* node, const WalkSide& source, const WalkSide& target,
                                               const WalkMoment& moment,
                                               const std::function<bool()>& accepted) {
    auto lock = m_pool.Lock();
    CheckFailed();
    node->wanted = true;
    if (node->state == NodeState::Walk)
        return ListedByWalk();
    const std::int64_t waitStart = ClockNanoseconds(CLOCK_MONOTONIC);
    m_pool.WaitForWalk(lock, [&] { return node->state != NodeState::Working || m_pool.OutOfMemory(); });
    m_pool.Rule().NoteWalkWait(ClockNanoseconds(CLOCK_MONOTONIC) - waitStart);
    CheckFailed();
    // A file rewritten or touched in place changes neither folder's times: a listing begun before the
    // walk paused, or too long ago, may hold times that are no longer the files'. One without files holds
    // no times, and the files a listing still under way accepts from now are read now.
    const bool holdsTimes = node->accepted.load(std::memory_order_acquire) > 0;
    const bool paused = holdsTimes && node->readStart <= moment.pauseEnd;
    const bool aged = holdsTimes && node->readStart <= moment.lifetimeStart;
    if (!ReadAheadTree::Fits(*node, source, target) || paused) {
        // Not what the walk has: it lists the pair itself, and what was read ahead below goes (after a
        // pause the workers read it again).
        m_tree.Discard(node);
        if (paused && m_pStatistics)
            ++m_pStatistics->pairsReadAgain;
        return ListedByWalk();
    }
    if (aged) {
        // A listing far ahead, made before the pairs nearer the walk were known: what was read below it
        // came later, and each of those listings is judged when the walk gets there.
        m_tree.DropListing(node);
        if (m_pStatistics)
            ++m_pStatistics->pairsReadAgain;
        return ListedByWalk();
    }
    if (m_pStatistics && holdsTimes)
        m_pStatistics->oldestTakenNs =
            std::max(m_pStatistics->oldestTakenNs, ListingClock() - node->readStart);
    if (!Replay(lock, node, accepted))
        return Answer::Stopped;
    m_tree.Taken(node);
    if (m_pStatistics)
        ++m_pStatistics->pairsReadAhead;
    return Answer::Ready;
}

bool FolderReadAhead::Replay(std::unique_lock<std::mutex>& lock, Node* node,
                             const std::function<bool()>& accepted) {
    // The walk pumps for the files as the worker accepts them, as it would for its own listing.
    std::uint32_t replayed = 0;
    for (;;) {
        CheckFailed();
        const std::uint32_t now = node->state == NodeState::Done
                                      ? static_cast<std::uint32_t>(node->listing->source.Files().size() +
                                                                   node->listing->target.Files().size())
                                      : node->accepted.load(std::memory_order_acquire);
        if (replayed < now) {
            lock.unlock();
            while (replayed < now) {
                ++replayed;
                if (!accepted())
                    return false;
            }
            lock.lock();
            continue;
        }
        if (node->state == NodeState::Done)
            return true;
        if (node->state == NodeState::Failed)
            throw std::bad_alloc();
        if (Help(lock))
            continue;
        const std::int64_t start = ClockNanoseconds(CLOCK_MONOTONIC);
        m_pool.WaitForWalk(lock, std::chrono::milliseconds(2));
        m_pool.Rule().NoteWalkWait(ClockNanoseconds(CLOCK_MONOTONIC) - start);
    }
}

bool FolderReadAhead::Help(std::unique_lock<std::mutex>& lock) {
    // Rather than wait, the walk lists a pair further on itself, briefly, so that it pumps soon again.
    // That time counts as waiting: the walk would not spend it with its own listing there.
    Node* help = m_pWalkOrder ? m_tree.TakeNext() : nullptr;
    if (!help)
        return false;
    lock.unlock();
    const std::int64_t start = ClockNanoseconds(CLOCK_MONOTONIC);
    ListNode(*help, *m_pWalkOrder, start + kHelpNs);
    lock.lock();
    m_pool.Rule().NoteWalkWait(ClockNanoseconds(CLOCK_MONOTONIC) - start);
    return true;
}

std::shared_ptr<const SubFolderList> FolderReadAhead::SubFolders(const Node* node) {
    const auto lock = m_pool.Lock();
    return node->subFolders;
}

void FolderReadAhead::Commit(Node* node, const WalkSide& source, const WalkSide& target,
                             std::shared_ptr<const SubFolderList> subFolders) {
    ReadAheadPool::Section section(m_pool);
    m_tree.GiveBack(node);
    WakeForBudget();
    // With the read-ahead's own sub-folder pairs, the walk took its listing: what was read below stands.
    // So it does when the walk listed again a pair whose listing had only grown old, and found the same.
    if (subFolders != node->subFolders && !ReadAheadTree::Keeps(*node, *subFolders))
        WakeWorkers(m_tree.Restart(node, source, target, std::move(subFolders)));
}

void FolderReadAhead::Finish(Node* node) {
    ReadAheadPool::Section section(m_pool);
    m_tree.Finish(node);
    WakeForBudget();
}

void FolderReadAhead::CloseLater(std::vector<UniqueFd>& handles) {
    // No worker is woken for them: the next one to look for work closes them, and while none does, the
    // list fills and the walk closes the rest itself.
    {
        const auto lock = m_pool.Lock();
        m_pool.Spent().CloseLater(handles);
    }
    handles.clear();
}

void FolderReadAhead::NoteWalkListing(std::int64_t wallNs, std::int64_t cpuNs) {
    const auto lock = m_pool.Lock();
    m_pool.Rule().NoteWalkWait(wallNs);
    m_pool.Rule().NoteListing(wallNs, cpuNs);
}
