#pragma once

#include "core/compare/read_ahead_pool.h"
#include "core/compare/read_ahead_tree.h"
#include "core/compare/read_ahead_tuning.h"
#include "core/system/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NameOrder;

// Worker threads that list and stat the folders a comparison's walk will need next, both sides, in the
// walk's depth-first order, within a budget of memory, each with its own name order. The walk stays the
// judge: it enters every folder itself, by its own rules, and takes a listing only when it was read from
// the very folder it entered (same device and inode) and that folder's entries have not changed since
// (same modification and change times), and that listing is recent enough that its files' times are
// still those the walk would read (ReadAheadTuning::listingLifetimeNs, and nothing begun before a pause
// of the walk); otherwise it lists the folder itself, and the read-ahead below that folder starts again
// from what the walk found. So the walk's rows are those it would list alone.
//
// The walk calls it from one thread. For each pair: Top for the top pair, or Child for sub-folder pair
// `index` of a pair it has committed (the walk takes the pair over when no worker has it yet); then Await
// with what it has of the pair's two folders, which answers Ready (then Listing and SubFolders) or
// ListHere (the walk lists the pair itself, and what was read ahead below it goes); Commit once it has
// compared the pair and goes into its sub-folder pairs; Finish once it is done with the pair and
// everything below it. Memory running out in a worker reaches the walk as std::bad_alloc from Child or
// Await. The pairs, their order and the budget are a ReadAheadTree, the threads a ReadAheadPool; this
// class puts the two together under the pool's lock. The destructor stops every worker and waits for it.
class FolderReadAhead : private ReadAheadJob {
public:
    using Node = ReadAheadNode;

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
    Node* Top() { return Child(m_tree.SuperRoot(), 0); }
    // Sub-folder pair `index` of a pair the walk has committed, which the walk is about to compare: the
    // walk takes it over when no worker has it yet. Throws std::bad_alloc when a worker ran out of memory.
    Node* Child(Node* parent, std::size_t index);

    enum class Answer { Ready, ListHere, Stopped };
    // Ready, once the pair's listing is there, when it was read from the folders the walk has open as it
    // has them and, if it holds files, begun after both times of the walk's moment; accepted is called
    // once for each file the listing accepted, in the listing's order, as the files come (Stopped when it
    // answers false). ListHere when the walk must list the pair itself. Throws std::bad_alloc when a
    // worker ran out of memory.
    Answer Await(Node* node, const WalkSide& source, const WalkSide& target, const WalkMoment& moment,
                 const std::function<bool()>& accepted);
    // After Ready: the listing, and the sub-folder pairs made from it.
    const PairListing& Listing(const Node* node) const { return *node->listing; }
    std::shared_ptr<const SubFolderList> SubFolders(const Node* node);

    // The walk has compared the pair and goes into its sub-folder pairs: the read-ahead goes on below it
    // from what the walk has. The node's listing is given up.
    void Commit(Node* node, const WalkSide& source, const WalkSide& target,
                std::shared_ptr<const SubFolderList> subFolders);
    // The walk is done with the pair and everything below it.
    void Finish(Node* node);

    // The most folder handles the walk hands over at one time (SpentItems).
    static constexpr std::size_t kHandlesClosedLater = SpentItems::kHandlesClosedLater;
    // Closing a folder handle costs the walk time: a worker closes these. handles is left empty, the
    // ones for which there is no room closed at once.
    void CloseLater(std::vector<UniqueFd>& handles);

    // A listing the walk made itself: how long it took and how much of that on the processor, which tells
    // whether more workers would help.
    void NoteWalkListing(std::int64_t wallNs, std::int64_t cpuNs);

private:
    class WorkerProgress;
    enum class Outcome { Listed, NotListed, Failed };

    Node* TakeNext() override { return m_tree.TakeNext(); }
    void List(Node& node, const NameOrder& order) override { ListNode(node, order, 0); }
    // Lists the node as a worker does; a deadline (CLOCK_MONOTONIC nanoseconds, 0 for none) gives it up
    // once it has passed.
    void ListNode(Node& node, const NameOrder& order, std::int64_t deadline);
    void OpenSide(Node& node, int side, UniqueFd& handle);
    // The folders opened: which handles the listing reads (-1 for none); false when it is not to be made.
    bool Opened(Node& node, const UniqueFd (&handles)[2], int (&fds)[2]);
    Outcome Read(Node& node, const int (&fds)[2], const NameOrder& order, std::int64_t deadline,
                 std::unique_ptr<PairListing>& listing, std::shared_ptr<const SubFolderList>& subFolders);
    void Store(Node& node, Outcome outcome, std::unique_ptr<PairListing> listing,
               std::shared_ptr<const SubFolderList> subFolders, std::int64_t wallNs, std::int64_t cpuNs);
    // Whether a worker may give the node up for the budget.
    bool GiveUp(Node& node);

    // The walk's side of Await: the node's files as they come, and pairs further on listed meanwhile;
    // false when accepted stopped it.
    bool Replay(std::unique_lock<std::mutex>& lock, Node* node, const std::function<bool()>& accepted);
    // Rather than wait, the walk lists a pair further on itself, briefly; false when there is none.
    bool Help(std::unique_lock<std::mutex>& lock);
    Answer ListedByWalk();
    void CheckFailed() const;

    // The budget and the workers: workers are woken for candidates only while there is room, and all that
    // stopped for the budget once there is room again.
    void WakeWorkers(std::size_t candidates);
    void WakeForBudget();

    const std::vector<std::string> m_patterns;
    const NameOrder* m_pWalkOrder;
    ReadAheadStatistics* m_pStatistics;
    UniqueFd m_tops[2];
    ReadAheadPool m_pool;
    ReadAheadTree m_tree; // under the pool's lock
};
