#pragma once

#include "core/compare/pair_listing.h"
#include "core/compare/side_listing.h"
#include "core/system/directory_search.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class SpentItems;

using SubFolderList = std::vector<SubFolderPair>;

// The walk's view of one side of the folder pair it is in.
struct WalkSide {
    bool present = false; // the side's folder text is not empty
    bool open = false;    // the folder was entered and opened
    FolderIdentity identity;
    FolderStamp stamp;
};

// The walk's moment, as the times (ListingClock) at or before which a listing with files was begun too
// early to be taken.
struct WalkMoment {
    std::int64_t pauseEnd = 0;      // the end of the walk's last pause
    std::int64_t lifetimeStart = 0; // a listing's lifetime before now
};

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

struct NodeSide {
    SideKind kind = SideKind::Absent;
    bool link = false; // reached through a symbolic link
    FolderIdentity identity;
    FolderStamp stamp;
    std::string path; // relative to the top folder; empty for the top folder itself
};

// One folder pair of the read-ahead. The atomics are those a worker reads while it lists without the lock.
struct ReadAheadNode {
    ReadAheadNode* parent = nullptr;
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
    std::vector<std::unique_ptr<ReadAheadNode>> children;
    std::size_t bytes = 0;      // counted among the bytes held ahead
    std::int64_t readStart = 0; // when a worker took it (ListingClock)
};

// The folder pairs the read-ahead knows, in the walk's depth-first order: which pair a worker lists next,
// the memory the listings ahead of the walk hold against the budget, and which listing far ahead goes
// when a pair nearer the walk needs the room. A pair is handed out either to a worker (TakeNext) or to
// the walk (Child), never to both. One thread at a time: the caller holds the read-ahead's lock, except
// for the held bytes, which a worker's listing counts as it grows.
class ReadAheadTree {
public:
    // The top folders' sides (Absent, Open or Missing); what the walk is done with goes to spent.
    ReadAheadTree(SideKind source, SideKind target, std::size_t budgetBytes, SpentItems& spent);
    ~ReadAheadTree();
    ReadAheadTree(const ReadAheadTree&) = delete;
    ReadAheadTree& operator=(const ReadAheadTree&) = delete;

    // The pair above the top folder pair: its one sub-folder pair, Child(SuperRoot(), 0), is the top pair.
    ReadAheadNode* SuperRoot() { return m_pSuperRoot.get(); }
    // Sub-folder pair `index` of a pair the walk has committed: the walk takes it over when no worker
    // has it yet.
    ReadAheadNode* Child(ReadAheadNode* parent, std::size_t index);
    // The next pair for a worker, marked busy and given the time it is begun; nullptr when there is none,
    // or no room (BudgetFull).
    ReadAheadNode* TakeNext();
    // Sides whose folders are certain to be refused by the walk's rules for links are left out.
    static void ApplyLinkRules(ReadAheadNode& node);

    // A worker's listing of a busy node, which is counted against the budget from now; the number of
    // sub-folder pairs that became candidates.
    std::size_t Store(ReadAheadNode& node, std::unique_ptr<PairListing> listing,
                      std::shared_ptr<const SubFolderList> subFolders);
    // A node the walk no longer wants, which its worker has finished with: let go if it was cut off.
    void LetGo(ReadAheadNode& node);
    // Whether a worker may give the node up for the budget: not once the walk waits for it.
    static bool GiveUp(ReadAheadNode& node);

    // Whether the node's listing was read from the folders the walk has open, as it has them.
    static bool Fits(const ReadAheadNode& node, const WalkSide& source, const WalkSide& target);
    // The walk lists the node itself: its listing and everything read ahead below it go.
    void Discard(ReadAheadNode* node);
    // The walk lists the node itself, but only its listing goes: what was read below stands if the walk
    // finds the same sub-folder pairs (Keeps).
    void DropListing(ReadAheadNode* node);
    // Whether the walk's own sub-folder pairs of a node it listed itself leave what was read below it.
    static bool Keeps(const ReadAheadNode& node, const SubFolderList& subFolders) {
        return node.subFolders && *node.subFolders == subFolders;
    }
    // The walk took the node's listing.
    void Taken(ReadAheadNode* node) { RemoveFromReady(node); }
    // The walk has compared the pair: the node's listing goes to spent, and the walk has the node.
    void GiveBack(ReadAheadNode* node);
    // The walk goes into sub-folder pairs other than the node's own (it listed the pair itself): the
    // read-ahead below starts again from what the walk has. The number of pairs that became candidates.
    std::size_t Restart(ReadAheadNode* node, const WalkSide& source, const WalkSide& target,
                        std::shared_ptr<const SubFolderList> subFolders);
    // The walk is done with the pair and everything below it.
    void Finish(ReadAheadNode* node);

    // Counts bytes a listing ahead of the walk holds (negative: lets them go). Safe without the lock.
    void AddHeld(std::ptrdiff_t bytes);
    bool OverBudget() const { return m_nHeld.load(std::memory_order_relaxed) > m_nBudget; }
    // TakeNext found no room, and RoomAgain has not said there is.
    bool BudgetFull() const { return m_bBudgetFull; }
    // Workers that stopped for the budget go on once a quarter of it is free again: true once, then.
    bool RoomAgain();
    std::size_t Held() const { return m_nHeld.load(); }
    std::size_t PeakHeld() const { return m_nPeakHeld.load(); }
    std::size_t BiggestListing() const { return m_nBiggest; }
    std::size_t ListingsDropped() const { return m_nDropped; }

private:
    using NodePtr = std::unique_ptr<ReadAheadNode>;

    static bool Before(const ReadAheadNode* pa, std::size_t ia, const ReadAheadNode* pb, std::size_t ib);
    // Frontier nodes by the next sub-folder pair they hand out.
    struct CandidateOrder {
        bool operator()(const ReadAheadNode* a, const ReadAheadNode* b) const;
    };
    // Listed nodes by their own place.
    struct ReadyOrder {
        bool operator()(const ReadAheadNode* a, const ReadAheadNode* b) const;
    };

    ReadAheadNode* Materialize(ReadAheadNode* parent);
    void AddToFrontier(ReadAheadNode* node);
    void RemoveFromFrontier(ReadAheadNode* node);
    void RemoveFromReady(ReadAheadNode* node);
    void DeleteTree(NodePtr node);
    void DropChildren(ReadAheadNode* node);
    // Lets the listing furthest ahead go when a pair nearer the walk needs the room; false when none can.
    bool Evict();

    const std::size_t m_nBudget;
    SpentItems& m_spent;
    NodePtr m_pSuperRoot;                                // holds the top pair as its one sub-folder pair
    std::set<ReadAheadNode*, ReadyOrder> m_ready;        // listed, not yet taken by the walk
    std::set<ReadAheadNode*, CandidateOrder> m_frontier; // nodes with sub-folder pairs not handed out yet
    std::vector<NodePtr> m_orphans;                      // cut from the tree while a worker was on them
    std::atomic<std::size_t> m_nHeld{0};
    std::atomic<std::size_t> m_nPeakHeld{0};
    std::size_t m_nBiggest = 0;
    std::size_t m_nDropped = 0;
    bool m_bBudgetFull = false;
};
