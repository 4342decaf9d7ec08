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
#include <system_error>
#include <time.h>
#include <utility>

namespace {

enum class SideKind : unsigned char {
    Absent,     // the side's folder text is empty
    Pending,    // to be opened
    Missing,    // cannot be opened, or the walk's rules leave it out: lists nothing, nor anything below
    Open,       // opened and identified
    Unreachable // a worker could not try (path too long, no handles): the walk lists it itself
};

enum class NodeState : unsigned char {
    Working,   // a worker opens its folders
    Opened,    // a worker lists them
    Done,      // the listing is there
    NotListed, // a worker gave it up: the walk lists it
    Failed,    // memory ran out for it
    Walk       // the walk has it
};

// How long the walk lists a pair further on while it waits for its own.
constexpr std::int64_t kHelpNs = 10'000'000;

// Listings that spend less of their time on the processor than this wait for the disk enough that more
// workers can help, once the walk is seen to wait for them.
constexpr double kMoreWorkersBelowShare = 0.65;

// Puts what the walk is done with on a list that a worker frees: freeing blocks that another thread
// allocated would cost the walk its time. Freed at once when the list cannot grow.
template <typename T> void HandOver(std::vector<std::unique_ptr<T>>& spent, std::unique_ptr<T>& item) {
    try {
        spent.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
    }
    item.reset();
}

bool IsOutOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENAMETOOLONG;
}

} // namespace

struct NodeSide {
    SideKind kind = SideKind::Absent;
    bool link = false; // reached through a symbolic link
    FolderIdentity identity;
    FolderStamp stamp;
    std::string path; // relative to the top folder; empty for the top folder itself
};

struct FolderReadAhead::Node {
    Node* parent = nullptr;
    std::uint32_t index = 0; // among the parent's sub-folder pairs
    std::uint32_t depth = 0;
    NodeSide sides[2];
    NodeState state = NodeState::Working;
    bool busy = false;     // a worker is on it
    bool unwanted = false; // the worker's result is not wanted any more
    bool inFrontier = false;
    bool inReady = false;
    std::atomic<bool> wanted{false}; // the walk waits for it, so it is never given up
    std::atomic<bool> cancel{false}; // its worker stops listing it
    std::atomic<std::uint32_t> accepted{0};
    std::unique_ptr<PairListing> listing;
    std::shared_ptr<const SubFolderList> subFolders;
    std::size_t nextChild = 0; // sub-folder pairs handed out so far
    std::vector<std::unique_ptr<Node>> children;
    std::size_t bytes = 0; // counted among the bytes held ahead
};

// Counts the files a worker's listing accepts, so the walk can pump for them as they come, and stops the
// listing at the end of the comparison, when the walk no longer wants it, or when the listings ahead
// would hold more than the budget (unless the walk is waiting for this one).
class FolderReadAhead::WorkerProgress : public ListingProgress {
public:
    // A deadline (CLOCK_MONOTONIC nanoseconds, 0 for none) gives the listing up once it has passed.
    WorkerProgress(FolderReadAhead& stage, Node& node, std::int64_t deadline)
        : m_stage(stage), m_node(node), m_nDeadline(deadline) {}
    ~WorkerProgress() { m_stage.AddHeld(-static_cast<std::ptrdiff_t>(m_nReported)); }

    bool Accepted() override {
        m_node.accepted.fetch_add(1, std::memory_order_release);
        return !Cancelled();
    }
    bool KeepGoing(std::size_t bytesHeld) override {
        const std::size_t now = m_nDone + bytesHeld;
        m_stage.AddHeld(static_cast<std::ptrdiff_t>(now) - static_cast<std::ptrdiff_t>(m_nReported));
        m_nReported = now;
        if (Cancelled())
            return false;
        const bool late = m_nDeadline != 0 && ClockNanoseconds(CLOCK_MONOTONIC) > m_nDeadline;
        if ((late || m_stage.m_nHeld.load(std::memory_order_relaxed) > m_stage.m_nBudget) &&
            m_stage.GiveUp(m_node))
            m_bGivenUp = true;
        return !m_bGivenUp;
    }
    // The first side is finished: what it holds stays counted.
    void SideDone(std::size_t bytes) override { m_nDone += bytes; }

private:
    bool Cancelled() const {
        return m_node.cancel.load(std::memory_order_relaxed) ||
               m_stage.m_bStopping.load(std::memory_order_relaxed);
    }

    FolderReadAhead& m_stage;
    Node& m_node;
    const std::int64_t m_nDeadline;
    std::size_t m_nDone = 0;
    std::size_t m_nReported = 0;
    bool m_bGivenUp = false;
};

// Holds the stage's lock. The wake-ups asked for inside are sent once the lock is let go, so that a thread
// woken does not at once wait for the lock, nor the waker's time under the lock grow by a system call.
class FolderReadAhead::Section {
public:
    explicit Section(FolderReadAhead& stage) : m_stage(stage), m_lock(stage.m_mutex) {}
    ~Section() {
        const std::size_t workers = std::exchange(m_stage.m_nWakeWorkers, 0);
        const bool walk = std::exchange(m_stage.m_bWakeWalk, false);
        m_lock.unlock();
        for (std::size_t woken = 0; woken < workers; ++woken)
            m_stage.m_workWake.notify_one();
        if (walk)
            m_stage.m_walkWake.notify_one();
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

private:
    FolderReadAhead& m_stage;
    std::unique_lock<std::mutex> m_lock;
};

// Whether sub-folder pair ia of pa comes before pair ib of pb in the walk's order.
bool FolderReadAhead::Before(const Node* pa, std::size_t ia, const Node* pb, std::size_t ib) {
    const Node* x = pa;
    const Node* y = pb;
    while (x->depth > y->depth) {
        ia = x->index;
        x = x->parent;
    }
    while (y->depth > x->depth) {
        ib = y->index;
        y = y->parent;
    }
    if (x == y)
        return ia < ib;
    while (x->parent != y->parent) {
        x = x->parent;
        y = y->parent;
    }
    return x->index < y->index;
}

bool FolderReadAhead::CandidateOrder::operator()(const Node* a, const Node* b) const {
    // The next sub-folder pair each hands out.
    return a != b && Before(a, a->nextChild, b, b->nextChild);
}

bool FolderReadAhead::ReadyOrder::operator()(const Node* a, const Node* b) const {
    return a != b && Before(a->parent, a->index, b->parent, b->index);
}

FolderReadAhead::FolderReadAhead(const std::string& sourceTop, const std::string& targetTop,
                                 const std::vector<std::string>& patterns, const std::string& collationLocale,
                                 const NameOrder* walkOrder, int workers, int maxWorkers,
                                 std::size_t budgetBytes, ReadAheadStatistics* statistics)
    : m_patterns(patterns), m_pWalkOrder(walkOrder), m_locale(collationLocale), m_nBudget(budgetBytes),
      m_nMaxWorkers(maxWorkers), m_pStatistics(statistics), m_pSuperRoot(std::make_unique<Node>()),
      m_nCores(UsableCores()) {
    Node& super = *m_pSuperRoot;
    super.state = NodeState::Walk;
    super.subFolders = std::make_shared<const SubFolderList>(1);
    const std::string* tops[2] = {&sourceTop, &targetTop};
    for (int side = 0; side < 2; ++side) {
        if (tops[side]->empty())
            continue;
        m_tops[side].Reset(::open(tops[side]->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        super.sides[side].kind = m_tops[side].IsOpen() ? SideKind::Open : SideKind::Missing;
    }
    AddToFrontier(&super);
    m_spentHandles.reserve(2 * kHandlesClosedLater);
    try {
        StartWorkers(workers);
    } catch (...) {
        Stop(); // no destructor runs for an object whose constructor failed
        throw;
    }
}

FolderReadAhead::~FolderReadAhead() {
    Stop();
    if (m_pStatistics) {
        m_pStatistics->workersStarted = m_nStarted;
        m_pStatistics->peakBytesAhead = m_nPeakHeld;
        m_pStatistics->biggestListing = m_nBiggest;
    }
}

void FolderReadAhead::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        m_bStopping = true;
    }
    m_workWake.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
    m_nStarted = static_cast<int>(m_threads.size());
    m_threads.clear();
}

void FolderReadAhead::StartWorkers(int count) {
    for (int i = 0; i < count && static_cast<int>(m_threads.size()) < m_nMaxWorkers; ++i) {
        try {
            m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            return; // the system gives no more threads: the ones there are do the work
        }
    }
}

void FolderReadAhead::CheckFailed() const {
    if (m_bOutOfMemory)
        throw std::bad_alloc();
}

void FolderReadAhead::AddHeld(std::ptrdiff_t bytes) {
    const std::size_t now =
        m_nHeld.fetch_add(static_cast<std::size_t>(bytes)) + static_cast<std::size_t>(bytes);
    if (bytes < 0)
        return;
    std::size_t peak = m_nPeakHeld.load(std::memory_order_relaxed);
    while (now > peak && !m_nPeakHeld.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void FolderReadAhead::AddToFrontier(Node* node) {
    if (!node->inFrontier && node->subFolders && node->nextChild < node->subFolders->size()) {
        m_frontier.insert(node);
        node->inFrontier = true;
    }
}

void FolderReadAhead::WakeWorkers(std::size_t candidates) {
    // As many as there is work and room for; a worker woken for nothing costs two switches.
    if (!m_bBudgetFull)
        m_nWakeWorkers = std::min(m_nIdle, m_nWakeWorkers + candidates);
}

void FolderReadAhead::WakeForBudget() {
    // Workers that stopped for the budget go on once a quarter of it is free again.
    if (m_bBudgetFull && m_nHeld.load() < m_nBudget - m_nBudget / 4) {
        m_bBudgetFull = false;
        WakeWorkers(m_nIdle);
    }
}

void FolderReadAhead::RemoveFromReady(Node* node) {
    if (node->inReady) {
        m_ready.erase(node);
        node->inReady = false;
    }
}

void FolderReadAhead::RemoveFromFrontier(Node* node) {
    if (node->inFrontier) {
        m_frontier.erase(node);
        node->inFrontier = false;
    }
}

FolderReadAhead::Node* FolderReadAhead::Materialize(Node* parent) {
    const std::size_t index = parent->nextChild;
    const SubFolderPair& pair = (*parent->subFolders)[index];
    auto child = std::make_unique<Node>();
    child->parent = parent;
    child->index = static_cast<std::uint32_t>(index);
    child->depth = parent->depth + 1;
    const SubFolder* names[2] = {&pair.source, &pair.target};
    for (int side = 0; side < 2; ++side) {
        const NodeSide& up = parent->sides[side];
        NodeSide& here = child->sides[side];
        if (up.kind == SideKind::Absent || up.kind == SideKind::Missing) {
            here.kind = up.kind;
            continue;
        }
        if (up.kind != SideKind::Open) {
            here.kind = SideKind::Unreachable;
            continue;
        }
        // A sub-folder that one side lacks is looked for under the other side's name.
        const SubFolder& mine = *names[side];
        const SubFolder& other = *names[1 - side];
        const std::string& name = mine.name.empty() ? other.name : mine.name;
        here.kind = SideKind::Pending;
        here.link = !mine.name.empty() && mine.link;
        here.path.reserve(up.path.size() + 1 + name.size());
        here.path = up.path;
        if (!here.path.empty())
            here.path += '/';
        here.path += name;
    }
    // Grows first, so a failure leaves the parent as it was.
    parent->children.reserve(index + 1);
    Node* made = child.get();
    RemoveFromFrontier(parent);
    parent->children.push_back(std::move(child));
    ++parent->nextChild;
    AddToFrontier(parent);
    return made;
}

FolderReadAhead::Node* FolderReadAhead::TakeNext() {
    if (m_frontier.empty())
        return nullptr;
    if (m_nHeld.load() >= m_nBudget && !Evict()) {
        m_bBudgetFull = true;
        return nullptr;
    }
    Node* node = Materialize(*m_frontier.begin());
    node->busy = true;
    return node;
}

bool FolderReadAhead::Evict() {
    // Listings made while the pairs just ahead of the walk were not known yet may fill the budget with
    // pairs far ahead: the last of them goes, and its pair is handed out again later.
    if (m_ready.empty())
        return false;
    Node* last = *m_ready.rbegin();
    Node* parent = last->parent;
    const Node* first = *m_frontier.begin();
    if (!Before(first, first->nextChild, parent, last->index) || last->wanted || !last->children.empty() ||
        last->index + 1 != parent->nextChild)
        return false;
    m_ready.erase(std::prev(m_ready.end()));
    RemoveFromFrontier(last);
    RemoveFromFrontier(parent);
    AddHeld(-static_cast<std::ptrdiff_t>(last->bytes));
    parent->children.pop_back();
    --parent->nextChild;
    AddToFrontier(parent);
    if (m_pStatistics)
        ++m_pStatistics->listingsDropped;
    return true;
}

void FolderReadAhead::Work() {
    std::unique_lock lock(m_mutex);
    try {
        lock.unlock();
        // Collators are not shared between threads: each worker has its own.
        const NameOrder order(m_locale);
        lock.lock();
        while (!m_bStop) {
            // The lock was let go meanwhile: the end may have come.
            if (FreeSpent(lock))
                continue;
            Node* node = TakeNext();
            if (!node) {
                ++m_nIdle;
                m_workWake.wait(lock);
                --m_nIdle;
                continue;
            }
            lock.unlock();
            ListNode(*node, order, 0);
            lock.lock();
        }
    } catch (const std::exception&) {
        // Only allocations fail here (bad_alloc, length_error): memory ran out for the comparison.
        if (!lock.owns_lock())
            lock.lock();
        m_bOutOfMemory = true;
        m_walkWake.notify_all();
    }
}

bool FolderReadAhead::FreeSpent(std::unique_lock<std::mutex>& lock) {
    if (m_spentListings.empty() && m_spentNodes.empty() && m_spentHandles.empty())
        return false;
    std::vector<std::unique_ptr<PairListing>> listings;
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<UniqueFd> handles;
    listings.swap(m_spentListings);
    nodes.swap(m_spentNodes);
    // The list keeps its room, so that handing handles over never allocates.
    handles.reserve(m_spentHandles.size());
    for (UniqueFd& handle : m_spentHandles)
        handles.push_back(std::move(handle));
    m_spentHandles.clear();
    lock.unlock();
    listings.clear();
    nodes.clear();
    handles.clear();
    lock.lock();
    return true;
}

void FolderReadAhead::LetGo(Node& node) {
    node.busy = false;
    if (node.parent)
        return; // the walk has it
    auto held = std::find_if(m_orphans.begin(), m_orphans.end(),
                             [&](const std::unique_ptr<Node>& orphan) { return orphan.get() == &node; });
    if (held != m_orphans.end())
        m_orphans.erase(held);
}

bool FolderReadAhead::GiveUp(Node& node) {
    std::lock_guard lock(m_mutex);
    if (node.wanted)
        return false;
    // From here the walk finds it given up before it looks at what it accepted.
    node.state = NodeState::NotListed;
    return true;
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

void FolderReadAhead::ApplyLinkRules(Node& node) {
    // Only what is certain: a folder on the current path was entered, so a link to it is never followed,
    // and one met again without a link since is a folder mounted inside itself. A link to a folder entered
    // elsewhere is found by the walk, which then lists the pair itself.
    for (int side = 0; side < 2; ++side) {
        NodeSide& here = node.sides[side];
        if (here.kind != SideKind::Open)
            continue;
        for (const Node* up = node.parent; up && up->depth > 0; up = up->parent) {
            const NodeSide& above = up->sides[side];
            if (above.identity == here.identity) {
                here.kind = SideKind::Missing;
                break;
            }
            if (above.link && !here.link)
                break;
        }
    }
}

void FolderReadAhead::ListNode(Node& node, const NameOrder& order, std::int64_t deadline) {
    const std::int64_t wallStart = ClockNanoseconds(CLOCK_MONOTONIC);
    const std::int64_t cpuStart = ClockNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    UniqueFd handles[2];
    for (int side = 0; side < 2; ++side)
        OpenSide(node, side, handles[side]);
    int fds[2] = {-1, -1};
    {
        Section section(*this);
        if (node.unwanted) {
            LetGo(node);
            return;
        }
        ApplyLinkRules(node);
        const bool reachable =
            node.sides[0].kind != SideKind::Unreachable && node.sides[1].kind != SideKind::Unreachable;
        node.state = reachable ? NodeState::Opened : NodeState::NotListed;
        m_bWakeWalk = m_bWakeWalk || node.wanted;
        if (!reachable) {
            node.busy = false;
            return;
        }
        // The walk may change the node's sides from here on; the listing goes by what they are now.
        for (int side = 0; side < 2; ++side)
            if (node.sides[side].kind == SideKind::Open)
                fds[side] = handles[side].Get();
    }

    std::unique_ptr<PairListing> listing;
    std::shared_ptr<const SubFolderList> subFolders;
    bool listed = false, failed = false;
    try {
        WorkerProgress progress(*this, node, deadline);
        listing = std::make_unique<PairListing>();
        listed = listing->Read(fds[0], fds[1], m_patterns, true, order, progress);
        if (listed)
            subFolders =
                std::make_shared<const SubFolderList>(PairSubFolders(listing->source, listing->target));
    } catch (const std::bad_alloc&) {
        failed = true;
    } catch (const std::length_error&) {
        failed = true;
    }
    handles[0].Reset();
    handles[1].Reset();
    const std::int64_t wallNs = ClockNanoseconds(CLOCK_MONOTONIC) - wallStart;
    const std::int64_t cpuNs = ClockNanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;

    Section section(*this);
    WakeForBudget();
    if (node.unwanted) {
        LetGo(node);
        return;
    }
    node.busy = false;
    if (failed) {
        // The comparison ends when the walk comes to this pair, after the rows before it, as it would
        // had it listed the pair itself.
        node.state = NodeState::Failed;
    } else if (!listed) {
        node.state = NodeState::NotListed; // given up for the budget, or the comparison ends
    } else {
        node.bytes = sizeof(Node) + listing->MemoryUsed() + subFolders->capacity() * sizeof(SubFolderPair);
        for (const SubFolderPair& pair : *subFolders)
            node.bytes += pair.source.name.capacity() + pair.target.name.capacity();
        node.listing = std::move(listing);
        node.subFolders = std::move(subFolders);
        node.state = NodeState::Done;
        m_ready.insert(&node);
        node.inReady = true;
        m_nBiggest = std::max(m_nBiggest, node.bytes);
        AddHeld(static_cast<std::ptrdiff_t>(node.bytes));
        AddToFrontier(&node);
        WakeWorkers(node.subFolders->size());
        NoteListing(wallNs, cpuNs);
    }
    m_bWakeWalk = m_bWakeWalk || node.wanted;
}

FolderReadAhead::Node* FolderReadAhead::Child(Node* parent, std::size_t index) {
    std::unique_lock lock(m_mutex);
    CheckFailed();
    // More workers when the listings are seen to wait (read_ahead_workers.h).
    // Every 64 pairs after the first 128 (the start is always slow): when the listings spend much of their
    // time off the processor, waiting for the disk or the network, and the walk spent more than a quarter
    // of the time waiting for them or making them itself, more workers, as many as the listings' share of
    // the processor says can help (read_ahead_workers.h). On a warm cache more workers would only crowd.
    if (++m_nPairs % 64 == 0) {
        const std::int64_t now = ClockNanoseconds(CLOCK_MONOTONIC);
        const int running = static_cast<int>(m_threads.size());
        const int wanted = std::min(m_nMaxWorkers, ReadAheadWorkerCount(m_nCores, m_cpuShare));
        if (m_nPairs > 128 && m_nMeasured >= 32 && m_cpuShare < kMoreWorkersBelowShare &&
            4 * m_nWalkWaitNs > now - m_nWindowStart && wanted > running)
            StartWorkers(std::min(wanted - running, std::max(1, running / 2)));
        m_nWalkWaitNs = 0;
        m_nWindowStart = now;
    }
    if (index < parent->nextChild)
        return parent->children[index].get();
    Node* node = Materialize(parent);
    node->state = NodeState::Walk;
    return node;
}

FolderReadAhead::Answer FolderReadAhead::Await(Node* node, const WalkSide& source, const WalkSide& target,
                                               const std::function<bool()>& accepted) {
    std::unique_lock lock(m_mutex);
    CheckFailed();
    node->wanted = true;
    if (node->state == NodeState::Walk) {
        if (m_pStatistics)
            ++m_pStatistics->pairsListedByWalk;
        return Answer::ListHere;
    }
    const std::int64_t waitStart = ClockNanoseconds(CLOCK_MONOTONIC);
    m_walkWake.wait(lock, [&] { return node->state != NodeState::Working || m_bOutOfMemory; });
    m_nWalkWaitNs += ClockNanoseconds(CLOCK_MONOTONIC) - waitStart;
    CheckFailed();
    auto matches = [](const NodeSide& side, const WalkSide& walk) {
        if (!walk.present)
            return side.kind == SideKind::Absent;
        if (!walk.open)
            return side.kind == SideKind::Missing;
        return side.kind == SideKind::Open && side.identity == walk.identity && side.stamp == walk.stamp;
    };
    if (node->state == NodeState::NotListed || !matches(node->sides[0], source) ||
        !matches(node->sides[1], target)) {
        // Not what the walk has: it lists the pair itself, and what was read ahead below goes.
        node->cancel = true;
        node->unwanted = node->busy;
        RemoveFromReady(node);
        if (node->listing) {
            AddHeld(-static_cast<std::ptrdiff_t>(node->bytes));
            node->bytes = 0;
            node->listing.reset();
        }
        DropChildren(node);
        node->state = NodeState::Walk;
        if (m_pStatistics)
            ++m_pStatistics->pairsListedByWalk;
        return Answer::ListHere;
    }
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
                    return Answer::Stopped;
            }
            lock.lock();
            continue;
        }
        if (node->state == NodeState::Done)
            break;
        if (node->state == NodeState::Failed)
            throw std::bad_alloc();
        // Rather than wait, the walk lists a pair further on itself, briefly, so that it pumps soon again.
        // That time counts as waiting: the walk would not spend it with its own listing there.
        if (Node* help = m_pWalkOrder ? TakeNext() : nullptr) {
            lock.unlock();
            const std::int64_t start = ClockNanoseconds(CLOCK_MONOTONIC);
            ListNode(*help, *m_pWalkOrder, start + kHelpNs);
            lock.lock();
            m_nWalkWaitNs += ClockNanoseconds(CLOCK_MONOTONIC) - start;
            continue;
        }
        const std::int64_t start = ClockNanoseconds(CLOCK_MONOTONIC);
        m_walkWake.wait_for(lock, std::chrono::milliseconds(2));
        m_nWalkWaitNs += ClockNanoseconds(CLOCK_MONOTONIC) - start;
    }
    RemoveFromReady(node);
    if (m_pStatistics)
        ++m_pStatistics->pairsReadAhead;
    return Answer::Ready;
}

const PairListing& FolderReadAhead::Listing(const Node* node) const {
    return *node->listing;
}

std::shared_ptr<const SubFolderList> FolderReadAhead::SubFolders(const Node* node) const {
    std::lock_guard lock(m_mutex);
    return node->subFolders;
}

void FolderReadAhead::Commit(Node* node, const WalkSide& source, const WalkSide& target,
                             std::shared_ptr<const SubFolderList> subFolders) {
    Section section(*this);
    AddHeld(-static_cast<std::ptrdiff_t>(node->bytes));
    node->bytes = 0;
    if (node->listing)
        HandOver(m_spentListings, node->listing);
    node->state = NodeState::Walk;
    WakeForBudget();
    if (subFolders == node->subFolders)
        return; // the walk took the read-ahead's listing: what was read below stands
    const WalkSide* walk[2] = {&source, &target};
    for (int side = 0; side < 2; ++side) {
        NodeSide& here = node->sides[side];
        here.kind = !walk[side]->present ? SideKind::Absent
                    : walk[side]->open   ? SideKind::Open
                                         : SideKind::Missing;
        here.identity = walk[side]->identity;
        here.stamp = walk[side]->stamp;
    }
    DropChildren(node);
    node->subFolders = std::move(subFolders);
    AddToFrontier(node);
    WakeWorkers(node->subFolders->size());
}

void FolderReadAhead::Finish(Node* node) {
    Section section(*this);
    Node* parent = node->parent;
    std::unique_ptr<Node>& slot = parent->children[node->index];
    DeleteTree(std::move(slot));
    WakeForBudget();
}

void FolderReadAhead::DropChildren(Node* node) {
    RemoveFromFrontier(node);
    RemoveFromReady(node);
    for (auto& child : node->children)
        if (child)
            DeleteTree(std::move(child));
    std::vector<std::unique_ptr<Node>>().swap(node->children);
    node->nextChild = 0;
}

void FolderReadAhead::DeleteTree(std::unique_ptr<Node> node) {
    if (!node)
        return;
    DropChildren(node.get());
    AddHeld(-static_cast<std::ptrdiff_t>(node->bytes));
    node->bytes = 0;
    if (node->busy) {
        // Its worker finishes with it and lets it go.
        node->cancel = true;
        node->unwanted = true;
        node->parent = nullptr;
        m_orphans.push_back(std::move(node));
    } else {
        HandOver(m_spentNodes, node);
    }
}

void FolderReadAhead::CloseLater(std::vector<UniqueFd>& handles) {
    // No worker is woken for them: the next one to look for work closes them, and while none does, the
    // list fills and the walk closes the rest itself.
    {
        std::lock_guard lock(m_mutex);
        for (UniqueFd& handle : handles) {
            if (m_spentHandles.size() == m_spentHandles.capacity())
                break;
            m_spentHandles.push_back(std::move(handle));
        }
    }
    handles.clear();
}

void FolderReadAhead::NoteWalkListing(std::int64_t wallNs, std::int64_t cpuNs) {
    std::lock_guard lock(m_mutex);
    m_nWalkWaitNs += wallNs;
    NoteListing(wallNs, cpuNs);
}

void FolderReadAhead::NoteListing(std::int64_t wallNs, std::int64_t cpuNs) {
    m_nWallNs += wallNs;
    m_nCpuNs += cpuNs;
    if (++m_nMeasured % 64 == 0 && m_nWallNs > 0) {
        m_cpuShare = static_cast<double>(m_nCpuNs) / static_cast<double>(m_nWallNs);
        // Recent listings count most.
        m_nWallNs /= 2;
        m_nCpuNs /= 2;
    }
}
