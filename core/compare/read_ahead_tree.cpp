#include "core/compare/read_ahead_tree.h"

#include "core/compare/read_ahead_spent.h"
#include "core/compare/read_ahead_workers.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// One side of a sub-folder pair, below its parent's side: mine is its sub-folder there, other the other
// side's.
void MakeChildSide(const NodeSide& up, const SubFolder& mine, const SubFolder& other, NodeSide& here) {
    if (up.kind == SideKind::Absent || up.kind == SideKind::Missing) {
        here.kind = up.kind;
        return;
    }
    if (up.kind != SideKind::Open) {
        here.kind = SideKind::Unreachable;
        return;
    }
    // A sub-folder that one side lacks is looked for under the other side's name.
    const std::string& name = mine.name.empty() ? other.name : mine.name;
    here.kind = SideKind::Pending;
    here.link = !mine.name.empty() && mine.link;
    here.path.reserve(up.path.size() + 1 + name.size());
    here.path = up.path;
    if (!here.path.empty())
        here.path += '/';
    here.path += name;
}

} // namespace

ReadAheadTree::ReadAheadTree(SideKind source, SideKind target, std::size_t budgetBytes, SpentItems& spent)
    : m_nBudget(budgetBytes), m_spent(spent), m_pSuperRoot(std::make_unique<ReadAheadNode>()) {
    ReadAheadNode& super = *m_pSuperRoot;
    super.state = NodeState::Walk;
    super.subFolders = std::make_shared<const SubFolderList>(1);
    super.sides[0].kind = source;
    super.sides[1].kind = target;
    AddToFrontier(&super);
}

ReadAheadTree::~ReadAheadTree() = default;

// Whether sub-folder pair ia of pa comes before pair ib of pb in the walk's order.
bool ReadAheadTree::Before(const ReadAheadNode* pa, std::size_t ia, const ReadAheadNode* pb, std::size_t ib) {
    const ReadAheadNode* x = pa;
    const ReadAheadNode* y = pb;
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

bool ReadAheadTree::CandidateOrder::operator()(const ReadAheadNode* a, const ReadAheadNode* b) const {
    // The next sub-folder pair each hands out.
    return a != b && Before(a, a->nextChild, b, b->nextChild);
}

bool ReadAheadTree::ReadyOrder::operator()(const ReadAheadNode* a, const ReadAheadNode* b) const {
    return a != b && Before(a->parent, a->index, b->parent, b->index);
}

void ReadAheadTree::AddHeld(std::ptrdiff_t bytes) {
    const std::size_t now =
        m_nHeld.fetch_add(static_cast<std::size_t>(bytes)) + static_cast<std::size_t>(bytes);
    if (bytes < 0)
        return;
    std::size_t peak = m_nPeakHeld.load(std::memory_order_relaxed);
    while (now > peak && !m_nPeakHeld.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

bool ReadAheadTree::RoomAgain() {
    if (!m_bBudgetFull || m_nHeld.load() >= m_nBudget - m_nBudget / 4)
        return false;
    m_bBudgetFull = false;
    return true;
}

void ReadAheadTree::AddToFrontier(ReadAheadNode* node) {
    if (!node->inFrontier && node->subFolders && node->nextChild < node->subFolders->size()) {
        m_frontier.insert(node);
        node->inFrontier = true;
    }
}

void ReadAheadTree::RemoveFromFrontier(ReadAheadNode* node) {
    if (node->inFrontier) {
        m_frontier.erase(node);
        node->inFrontier = false;
    }
}

void ReadAheadTree::RemoveFromReady(ReadAheadNode* node) {
    if (node->inReady) {
        m_ready.erase(node);
        node->inReady = false;
    }
}

ReadAheadNode* ReadAheadTree::Materialize(ReadAheadNode* parent) {
    const std::size_t index = parent->nextChild;
    const SubFolderPair& pair = (*parent->subFolders)[index];
    auto child = std::make_unique<ReadAheadNode>();
    child->parent = parent;
    child->index = static_cast<std::uint32_t>(index);
    child->depth = parent->depth + 1;
    const SubFolder* names[2] = {&pair.source, &pair.target};
    for (int side = 0; side < 2; ++side)
        MakeChildSide(parent->sides[side], *names[side], *names[1 - side], child->sides[side]);
    // Grows first, so a failure leaves the parent as it was.
    parent->children.reserve(index + 1);
    ReadAheadNode* made = child.get();
    RemoveFromFrontier(parent);
    parent->children.push_back(std::move(child));
    ++parent->nextChild;
    AddToFrontier(parent);
    return made;
}

ReadAheadNode* ReadAheadTree::Child(ReadAheadNode* parent, std::size_t index) {
    if (index < parent->nextChild)
        return parent->children[index].get();
    ReadAheadNode* node = Materialize(parent);
    node->state = NodeState::Walk;
    return node;
}

ReadAheadNode* ReadAheadTree::TakeNext() {
    if (m_frontier.empty())
        return nullptr;
    if (m_nHeld.load() >= m_nBudget && !Evict()) {
        m_bBudgetFull = true;
        return nullptr;
    }
    ReadAheadNode* node = Materialize(*m_frontier.begin());
    node->busy = true;
    node->readStart = ListingClock();
    return node;
}

bool ReadAheadTree::Evict() {
    // Listings made while the pairs just ahead of the walk were not known yet may fill the budget with
    // pairs far ahead: the last of them goes, and its pair is handed out again later.
    if (m_ready.empty())
        return false;
    ReadAheadNode* last = *m_ready.rbegin();
    ReadAheadNode* parent = last->parent;
    const ReadAheadNode* first = *m_frontier.begin();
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
    ++m_nDropped;
    return true;
}

void ReadAheadTree::ApplyLinkRules(ReadAheadNode& node) {
    // Only what is certain: a folder on the current path was entered, so a link to it is never followed,
    // and one met again without a link since is a folder mounted inside itself. A link to a folder entered
    // elsewhere is found by the walk, which then lists the pair itself.
    for (int side = 0; side < 2; ++side) {
        NodeSide& here = node.sides[side];
        if (here.kind != SideKind::Open)
            continue;
        for (const ReadAheadNode* up = node.parent; up && up->depth > 0; up = up->parent) {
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

std::size_t ReadAheadTree::Store(ReadAheadNode& node, std::unique_ptr<PairListing> listing,
                                 std::shared_ptr<const SubFolderList> subFolders) {
    node.bytes =
        sizeof(ReadAheadNode) + listing->MemoryUsed() + subFolders->capacity() * sizeof(SubFolderPair);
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
    return node.subFolders->size();
}

void ReadAheadTree::LetGo(ReadAheadNode& node) {
    node.busy = false;
    if (node.parent)
        return; // the walk has it
    auto held = std::find_if(m_orphans.begin(), m_orphans.end(),
                             [&](const NodePtr& orphan) { return orphan.get() == &node; });
    if (held != m_orphans.end())
        m_orphans.erase(held);
}

bool ReadAheadTree::GiveUp(ReadAheadNode& node) {
    if (node.wanted)
        return false;
    // From here the walk finds it given up before it looks at what it accepted.
    node.state = NodeState::NotListed;
    return true;
}

bool ReadAheadTree::Fits(const ReadAheadNode& node, const WalkSide& source, const WalkSide& target) {
    auto matches = [](const NodeSide& side, const WalkSide& walk) {
        if (!walk.present)
            return side.kind == SideKind::Absent;
        if (!walk.open)
            return side.kind == SideKind::Missing;
        return side.kind == SideKind::Open && side.identity == walk.identity && side.stamp == walk.stamp;
    };
    return node.state != NodeState::NotListed && matches(node.sides[0], source) &&
           matches(node.sides[1], target);
}

void ReadAheadTree::Discard(ReadAheadNode* node) {
    DropListing(node);
    DropChildren(node);
    node->subFolders.reset();
}

void ReadAheadTree::DropListing(ReadAheadNode* node) {
    node->cancel = true;
    node->unwanted = node->busy;
    RemoveFromReady(node);
    if (node->listing) {
        AddHeld(-static_cast<std::ptrdiff_t>(node->bytes));
        node->bytes = 0;
        node->listing.reset();
    }
    node->state = NodeState::Walk;
}

void ReadAheadTree::GiveBack(ReadAheadNode* node) {
    AddHeld(-static_cast<std::ptrdiff_t>(node->bytes));
    node->bytes = 0;
    if (node->listing)
        m_spent.HandOver(node->listing);
    node->state = NodeState::Walk;
}

std::size_t ReadAheadTree::Restart(ReadAheadNode* node, const WalkSide& source, const WalkSide& target,
                                   std::shared_ptr<const SubFolderList> subFolders) {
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
    return node->subFolders->size();
}

void ReadAheadTree::Finish(ReadAheadNode* node) {
    DeleteTree(std::move(node->parent->children[node->index]));
}

void ReadAheadTree::DropChildren(ReadAheadNode* node) {
    RemoveFromFrontier(node);
    RemoveFromReady(node);
    for (auto& child : node->children)
        if (child)
            DeleteTree(std::move(child));
    std::vector<NodePtr>().swap(node->children);
    node->nextChild = 0;
}

void ReadAheadTree::DeleteTree(NodePtr node) {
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
        m_spent.HandOver(node);
    }
}
