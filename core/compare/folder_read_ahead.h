#pragma once

#include "core/compare/pair_listing.h"
#include "core/compare/side_listing.h"
#include "core/system/directory_search.h"
#include "core/system/unique_fd.h"

class NameOrder;
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// How a comparison reads ahead; the program uses the defaults, tests and the scan tool may change them.
struct ReadAheadTuning {
    static constexpr int kAutomatic = -1;
    // Worker threads; kAutomatic lets the machine and the listings decide (read_ahead_workers.h), 0 has the
    // walk list every folder itself.
    int workers = kAutomatic;
    // Listings held ahead of the walk, finished or being made, beside the one the walk waits for.
    std::size_t budgetBytes = std::size_t{2} << 20;
};

// What a comparison's read-ahead did.
struct ReadAheadStatistics {
    int workersStarted = 0;
    std::size_t pairsReadAhead = 0;    // folder pairs whose listings the walk took from the workers
    std::size_t pairsListedByWalk = 0; // folder pairs the walk listed itself
    std::size_t peakBytesAhead = 0;    // the most that listings ahead of the walk held at one time
    std::size_t listingsDropped = 0;   // listings far ahead let go for pairs nearer the walk
    std::size_t biggestListing = 0;    // the most one folder pair's listing held
};

using SubFolderList = std::vector<SubFolderPair>;

// The walk's view of one side of the folder pair it is in.
struct WalkSide {
    bool present = false; // the side's folder text is not empty
    bool open = false;    // the folder was entered and opened
    FolderIdentity identity;
    FolderStamp stamp;
};

// Worker threads that list and stat the folders a comparison's walk will need next, both sides, in the
// walk's depth-first order, within a budget of memory, each with its own name order. The walk stays the
// judge: it enters every folder itself, by its own rules, and takes a listing only when it was read from
// the very folder it entered (same device and inode) and that folder's entries have not changed since
// (same modification and change times); otherwise it lists the folder itself, and the read-ahead below
// that folder starts again from what the walk found. So the walk's rows are those it would list alone.
//
// The walk calls it from one thread. The destructor stops every worker and waits for it.
class FolderReadAhead {
public:
    struct Node;

    // The two top folders' texts (empty for a side that is empty at every depth), the filter's patterns,
    // the ICU locale of the name order, the workers to start and the most that may run. walkOrder, when
    // given, is the walk's own name order: the walk then lists pairs further on while it waits.
    FolderReadAhead(const std::string& sourceTop, const std::string& targetTop,
                    const std::vector<std::string>& patterns, const std::string& collationLocale,
                    const NameOrder* walkOrder, int workers, int maxWorkers, std::size_t budgetBytes,
                    ReadAheadStatistics* statistics);
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    // The top folder pair.
    Node* Top() { return Child(m_pSuperRoot.get(), 0); }
    // Sub-folder pair `index` of a pair the walk has committed, which the walk is about to compare: the
    // walk takes it over when no worker has it yet. Throws std::bad_alloc when a worker ran out of memory.
    Node* Child(Node* parent, std::size_t index);

    enum class Answer { Ready, ListHere, Stopped };
    // Ready, once the pair's listing is there, when it was read from the folders the walk has open as it
    // has them; accepted is called once for each file the listing accepted, in the listing's order, as
    // the files come (Stopped when it answers false). ListHere when the walk must list the pair itself.
    // Throws std::bad_alloc when a worker ran out of memory.
    Answer Await(Node* node, const WalkSide& source, const WalkSide& target,
                 const std::function<bool()>& accepted);
    // After Ready: the listing, and the sub-folder pairs made from it.
    const PairListing& Listing(const Node* node) const;
    std::shared_ptr<const SubFolderList> SubFolders(const Node* node) const;

    // The walk has compared the pair and goes into its sub-folder pairs: the read-ahead goes on below it
    // from what the walk has. The node's listing is given up.
    void Commit(Node* node, const WalkSide& source, const WalkSide& target,
                std::shared_ptr<const SubFolderList> subFolders);
    // The walk is done with the pair and everything below it.
    void Finish(Node* node);

    // The most folder handles the walk hands over to be closed (CloseLater) at one time, and beyond
    // that what the workers have not closed yet.
    static constexpr std::size_t kHandlesClosedLater = 16;
    // Closing a folder handle costs the walk time: a worker closes these. handles is left empty, the
    // ones for which there is no room closed at once.
    void CloseLater(std::vector<UniqueFd>& handles);

    // A listing the walk made itself: how long it took and how much of that on the processor, which tells
    // whether more workers would help.
    void NoteWalkListing(std::int64_t wallNs, std::int64_t cpuNs);

private:
    class WorkerProgress;
    class Section;

    void Work();
    // Frees the listings the walk is done with, letting go of the lock meanwhile; false when there were
    // none and the lock was held throughout.
    bool FreeSpent(std::unique_lock<std::mutex>& lock);
    // Ends the listings under way and waits for every worker.
    void Stop();
    void StartWorkers(int count);
    // Lists the node as a worker does; a deadline (CLOCK_MONOTONIC nanoseconds, 0 for none) gives it up
    // once it has passed.
    void ListNode(Node& node, const NameOrder& order, std::int64_t deadline);
    void WakeWorkers(std::size_t candidates);
    void WakeForBudget();
    void OpenSide(Node& node, int side, UniqueFd& handle);
    // Sides whose folders are certain to be refused by the walk's rules for links are left out.
    void ApplyLinkRules(Node& node);
    Node* TakeNext();
    Node* Materialize(Node* parent);
    void AddToFrontier(Node* node);
    void RemoveFromFrontier(Node* node);
    void DeleteTree(std::unique_ptr<Node> node);
    void DropChildren(Node* node);
    void AddHeld(std::ptrdiff_t bytes);
    void NoteListing(std::int64_t wallNs, std::int64_t cpuNs);
    void CheckFailed() const;
    // A node the walk no longer wants, which its worker has finished with: let go if it was cut off.
    void LetGo(Node& node);
    // Whether the node may be given up for the budget: not once the walk waits for it.
    bool GiveUp(Node& node);

    static bool Before(const Node* pa, std::size_t ia, const Node* pb, std::size_t ib);
    // Frontier nodes by the next sub-folder pair they hand out.
    struct CandidateOrder {
        bool operator()(const Node* a, const Node* b) const;
    };
    // Listed nodes by their own place.
    struct ReadyOrder {
        bool operator()(const Node* a, const Node* b) const;
    };
    // Lets the listing furthest ahead go when a pair nearer the walk needs the room; false when none can.
    bool Evict();
    void RemoveFromReady(Node* node);

    const std::vector<std::string> m_patterns;
    const NameOrder* m_pWalkOrder;
    const std::string m_locale;
    const std::size_t m_nBudget;
    const int m_nMaxWorkers;
    UniqueFd m_tops[2];
    ReadAheadStatistics* m_pStatistics;

    mutable std::mutex m_mutex;
    std::condition_variable m_workWake;           // workers: a candidate, room in the budget, or the end
    std::condition_variable m_walkWake;           // the walk: a node it waits for has moved on
    std::unique_ptr<Node> m_pSuperRoot;           // holds the top pair as its one sub-folder pair
    std::set<Node*, ReadyOrder> m_ready;          // listed, not yet taken by the walk
    std::set<Node*, CandidateOrder> m_frontier;   // nodes with sub-folder pairs not handed out yet
    std::vector<std::unique_ptr<Node>> m_orphans; // cut from the tree while a worker was on them
    // Listings and pairs the walk is done with: a worker frees them (HandOver).
    std::vector<std::unique_ptr<PairListing>> m_spentListings;
    std::vector<std::unique_ptr<Node>> m_spentNodes;
    std::vector<UniqueFd> m_spentHandles; // room for 2 * kHandlesClosedLater, made at the start
    std::vector<std::thread> m_threads;
    int m_nStarted = 0;
    const int m_nCores;
    std::atomic<bool> m_bStopping{false}; // listings under way stop at their next check
    std::atomic<std::size_t> m_nHeld{0};
    std::atomic<std::size_t> m_nPeakHeld{0};
    std::size_t m_nBiggest = 0;
    std::int64_t m_nWallNs = 0, m_nCpuNs = 0;
    int m_nMeasured = 0;
    int m_nPairs = 0;                // pairs the walk asked for
    std::int64_t m_nWindowStart = 0; // when the last 64 of them began
    std::int64_t m_nWalkWaitNs = 0;  // the time the walk waited for listings since, or made them itself
    double m_cpuShare = 1.0;
    std::size_t m_nIdle = 0;        // workers waiting for work
    std::size_t m_nWakeWorkers = 0; // workers to wake once the lock is let go (Section)
    bool m_bWakeWalk = false;       // the walk to wake then
    bool m_bBudgetFull = false;
    bool m_bStop = false;
    bool m_bOutOfMemory = false;
};
