// The read-ahead's pairs without threads: the order in which workers are handed pairs, what the walk takes
// over, the bytes held against the budget, which listing goes when a pair nearer the walk needs the room,
// and what a listing must have been read from for the walk to take it.

#include "core/compare/read_ahead_spent.h"
#include "core/compare/read_ahead_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRoomy = std::size_t{1} << 20;

// Sub-folder pairs named alike on both sides.
std::shared_ptr<const SubFolderList> Pairs(const std::vector<std::string>& names) {
    auto pairs = std::make_shared<SubFolderList>();
    for (const std::string& name : names)
        pairs->push_back({{name, false, {}}, {name, false, {}}});
    return pairs;
}

WalkSide OpenSide(ino_t inode) {
    WalkSide side;
    side.present = side.open = true;
    side.identity = {1, inode};
    return side;
}

// A tree with both top folders open. Pairs are named by their source side's path ("" for the top pair);
// Next plays a worker taking a pair, List the worker's listing of it.
struct TreeScene {
    explicit TreeScene(std::size_t budget = kRoomy) : tree(SideKind::Open, SideKind::Open, budget, spent) {}

    std::string Next() {
        ReadAheadNode* node = tree.TakeNext();
        if (!node)
            return "-";
        nodes[node->sides[0].path] = node;
        return node->sides[0].path;
    }
    // The worker opened both folders (each its own inode) and listed them.
    ReadAheadNode* List(const std::string& path, const std::vector<std::string>& subFolders) {
        ReadAheadNode* node = nodes.at(path);
        for (NodeSide& side : node->sides) {
            side.kind = SideKind::Open;
            side.identity = {1, static_cast<ino_t>(++inodes)};
        }
        node->busy = false;
        tree.Store(*node, std::make_unique<PairListing>(), Pairs(subFolders));
        return node;
    }
    // The walk has the top pair and lists it itself, with these sub-folder pairs.
    ReadAheadNode* WalkListsTop(const std::vector<std::string>& subFolders) {
        ReadAheadNode* top = tree.Child(tree.SuperRoot(), 0);
        nodes[""] = top;
        tree.GiveBack(top);
        EXPECT_EQ(tree.Restart(top, OpenSide(1), OpenSide(2), Pairs(subFolders)), subFolders.size());
        return top;
    }
    std::size_t BytesOf(const std::vector<std::string>& paths) const {
        std::size_t bytes = 0;
        for (const std::string& path : paths)
            bytes += nodes.at(path)->bytes;
        return bytes;
    }

    SpentItems spent;
    ReadAheadTree tree;
    std::map<std::string, ReadAheadNode*> nodes;
    int inodes = 100;
};

class ReadAheadTreeTest : public ::testing::Test, public TreeScene {};

TEST_F(ReadAheadTreeTest, WorkersAreHandedTheEarliestPairKnownInTheWalksDepthFirstOrder) {
    // Listings come back in another order than the pairs were handed out: the next pair is always the
    // earliest one known, in the order the walk visits them, and none is handed out twice.
    EXPECT_EQ(Next(), "");
    List("", {"a", "b", "c"});
    EXPECT_EQ(Next(), "a");
    List("a", {"a1"});
    EXPECT_EQ(Next(), "a/a1") << "a's sub-folder pairs come before the rest of the top's";
    EXPECT_EQ(Next(), "b");
    EXPECT_EQ(Next(), "c");
    EXPECT_EQ(Next(), "-") << "nothing is known below a1, b and c yet";
    List("c", {"c1"});
    List("b", {"b1", "b2"});
    EXPECT_EQ(Next(), "b/b1");
    List("a/a1", {"x"});
    EXPECT_EQ(Next(), "a/a1/x") << "a1's sub-folder pairs come before the rest of b's";
    EXPECT_EQ(Next(), "b/b2");
    EXPECT_EQ(Next(), "c/c1");
    EXPECT_EQ(Next(), "-");
    EXPECT_EQ(tree.ListingsDropped(), 0u);
}

TEST_F(ReadAheadTreeTest, TheWalkTakesOverWhatNoWorkerHas) {
    ReadAheadNode* top = WalkListsTop({"a", "b", "c", "d"});
    EXPECT_EQ(top->state, NodeState::Walk);
    EXPECT_EQ(Next(), "a");
    EXPECT_EQ(tree.Child(top, 0), nodes["a"]) << "the walk finds the worker's pair";
    ReadAheadNode* b = tree.Child(top, 1);
    EXPECT_EQ(b->state, NodeState::Walk);
    EXPECT_FALSE(b->busy);
    EXPECT_EQ(Next(), "c") << "no worker is handed the walk's pair";

    // The walk lists c itself after all, with other sub-folder pairs than the worker found: what was read
    // below c goes, and the read-ahead goes on from the walk's.
    List("c", {"old"});
    EXPECT_EQ(Next(), "c/old");
    ReadAheadNode* c = tree.Child(top, 2);
    tree.Discard(c);
    EXPECT_TRUE(nodes["c/old"]->cancel && nodes["c/old"]->unwanted) << "its worker is told to stop";
    tree.LetGo(*nodes["c/old"]);
    tree.GiveBack(c);
    tree.Restart(c, OpenSide(7), OpenSide(8), Pairs({"new"}));
    EXPECT_EQ(Next(), "c/new");
    EXPECT_EQ(Next(), "d");
    EXPECT_EQ(Next(), "-");

    // Going into a pair with its own listing keeps what was read below it.
    List("d", {"d1"});
    EXPECT_EQ(Next(), "d/d1");
    ReadAheadNode* d = tree.Child(top, 3);
    tree.Taken(d);
    tree.GiveBack(d);
    EXPECT_EQ(tree.Child(d, 0), nodes["d/d1"]);
}

TEST_F(ReadAheadTreeTest, HeldBytesFollowTheListingsAheadOfTheWalk) {
    EXPECT_EQ(Next(), "");
    List("", {"a", "b"});
    EXPECT_EQ(Next(), "a");
    EXPECT_EQ(Next(), "b");
    List("a", {"a1", "a2"});
    List("b", {});
    EXPECT_EQ(Next(), "a/a1");
    List("a/a1", {});
    EXPECT_EQ(Next(), "a/a2"); // busy: a worker lists it
    EXPECT_GT(nodes["a"]->bytes, sizeof(ReadAheadNode)) << "the sub-folder pairs count too";
    EXPECT_EQ(tree.Held(), BytesOf({"", "a", "b", "a/a1"}));
    const std::size_t peak = tree.Held();
    std::size_t biggest = 0;
    for (const auto& [path, node] : nodes)
        biggest = std::max(biggest, node->bytes);
    EXPECT_EQ(tree.BiggestListing(), biggest);

    // The walk takes the top pair and goes into it: its listing is no longer ahead, and is handed over.
    ReadAheadNode* top = tree.Child(tree.SuperRoot(), 0);
    tree.Taken(top);
    tree.GiveBack(top);
    EXPECT_EQ(tree.Held(), BytesOf({"a", "b", "a/a1"}));
    EXPECT_EQ(spent.TakeAll().listings.size(), 1u);

    // The walk lists a itself: a's listing and a1's go; a2's worker lets its pair go once it is done.
    ReadAheadNode* a = tree.Child(top, 0);
    tree.Discard(a);
    EXPECT_EQ(tree.Held(), BytesOf({"b"}));
    tree.LetGo(*nodes["a/a2"]);
    tree.Finish(tree.Child(top, 1));
    EXPECT_EQ(tree.Held(), 0u);
    EXPECT_EQ(tree.PeakHeld(), peak);
    EXPECT_EQ(spent.TakeAll().nodes.size(), 2u) << "b and a1 are freed by a worker";
}

TEST(ReadAheadTree, AFullBudgetStopsTheWorkersUntilAQuarterOfItIsFree) {
    constexpr std::size_t kBudget = 4000;
    TreeScene t(kBudget);
    EXPECT_EQ(t.Next(), "");
    t.List("", {"a", "b"});
    t.tree.AddHeld(kBudget); // a listing under way fills the budget
    EXPECT_EQ(t.Next(), "-");
    EXPECT_TRUE(t.tree.BudgetFull());
    EXPECT_FALSE(t.tree.RoomAgain());
    // Below the budget, but less than a quarter of it free.
    t.tree.AddHeld(static_cast<std::ptrdiff_t>(kBudget - kBudget / 4) -
                   static_cast<std::ptrdiff_t>(t.tree.Held()));
    EXPECT_FALSE(t.tree.RoomAgain());
    t.tree.AddHeld(-1);
    EXPECT_TRUE(t.tree.RoomAgain());
    EXPECT_FALSE(t.tree.BudgetFull());
    EXPECT_FALSE(t.tree.RoomAgain()) << "said once";
    EXPECT_EQ(t.Next(), "a");
}

// With the walk in the top pair and workers on its sub-folder pairs a, b and c, b listed, a listing under
// way fills the budget. The last listing ahead, c's, goes for a pair nearer the walk, unless something
// keeps it.
TEST(ReadAheadTree, TheListingFurthestAheadGoesForAPairNearerTheWalk) {
    struct Case {
        const char* what;
        std::function<void(TreeScene&)> before; // after b is listed
        bool dropped;
    };
    const Case cases[] = {
        {"a nearer pair needs the room",
         [](TreeScene& t) {
             t.List("c", {});
             t.List("a", {"a1"});
         },
         true},
        {"no pair nearer the walk",
         [](TreeScene& t) {
             t.List("c", {});
             t.List("a", {});
         },
         false},
        {"the walk waits for it",
         [](TreeScene& t) {
             t.List("c", {})->wanted = true;
             t.List("a", {"a1"});
         },
         false},
        {"a worker is below it",
         [](TreeScene& t) {
             t.List("c", {"c1"});
             EXPECT_EQ(t.Next(), "c/c1");
             t.List("a", {"a1"});
         },
         false},
        {"a pair after it was handed out",
         [](TreeScene& t) {
             t.List("c", {});
             EXPECT_EQ(t.Next(), "d");
             t.List("a", {"a1"});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeScene t;
        t.WalkListsTop({"a", "b", "c", "d"});
        for (const char* path : {"a", "b", "c"})
            EXPECT_EQ(t.Next(), path);
        t.List("b", {});
        c.before(t);
        const std::size_t held = t.tree.Held();
        const std::size_t cBytes = t.nodes["c"]->bytes;
        t.tree.AddHeld(kRoomy);
        const std::string next = t.Next();
        EXPECT_EQ(t.tree.ListingsDropped(), c.dropped ? 1u : 0u);
        EXPECT_EQ(next, c.dropped ? "a/a1" : "-");
        t.tree.AddHeld(-static_cast<std::ptrdiff_t>(kRoomy));
        EXPECT_EQ(t.tree.Held(), c.dropped ? held - cBytes : held);
        if (c.dropped) {
            EXPECT_EQ(t.Next(), "c") << "its pair is handed out again";
        }
    }
}

TEST(ReadAheadTree, SubFolderPairsTakeTheirParentsSidesAndNames) {
    struct Case {
        SideKind parent;
        const char* source; // the sub-folder's name on each side, "" when the side lacks it
        const char* target;
        bool sourceLink;
        SideKind child;
        const char* path[2];
        bool link;
    };
    const Case cases[] = {
        {SideKind::Open, "a", "A", false, SideKind::Pending, {"top/a", "top/A"}, false},
        {SideKind::Open, "", "b", false, SideKind::Pending, {"top/b", "top/b"}, false},
        {SideKind::Open, "l", "", true, SideKind::Pending, {"top/l", "top/l"}, true},
        {SideKind::Missing, "a", "a", false, SideKind::Missing, {"", ""}, false},
        {SideKind::Absent, "a", "a", false, SideKind::Absent, {"", ""}, false},
        {SideKind::Unreachable, "a", "a", false, SideKind::Unreachable, {"", ""}, false},
    };
    for (const Case& c : cases) {
        SpentItems spent;
        ReadAheadTree tree(c.parent, c.parent, kRoomy, spent);
        ReadAheadNode* top = tree.TakeNext();
        ASSERT_NE(top, nullptr);
        for (NodeSide& side : top->sides)
            if (side.kind == SideKind::Pending) {
                side.kind = SideKind::Open;
                side.path = "top";
            }
        top->busy = false;
        auto pairs = std::make_shared<SubFolderList>(1);
        (*pairs)[0].source = {c.source, c.sourceLink, {}};
        (*pairs)[0].target = {c.target, false, {}};
        tree.Store(*top, std::make_unique<PairListing>(), pairs);
        ReadAheadNode* child = tree.TakeNext();
        ASSERT_NE(child, nullptr);
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(std::string(c.source) + "|" + c.target + " side " + std::to_string(side));
            EXPECT_EQ(child->sides[side].kind, c.child);
            EXPECT_EQ(child->sides[side].path, c.path[side]);
        }
        EXPECT_EQ(child->sides[0].link, c.link);
        EXPECT_FALSE(child->sides[1].link);
    }
}

TEST(ReadAheadTree, AFolderOnItsOwnPathIsLeftOut) {
    // Folders three deep on one side, by inode; "link" marks one reached through a link.
    struct Case {
        const char* what;
        ino_t inodes[3];
        bool links[3];
        SideKind deepest;
    };
    const Case cases[] = {
        {"all different", {10, 11, 12}, {false, false, false}, SideKind::Open},
        {"a link back to its parent", {10, 11, 11}, {false, false, true}, SideKind::Missing},
        {"a link back to the top's child", {10, 11, 10}, {false, false, true}, SideKind::Missing},
        {"mounted inside itself", {10, 11, 10}, {false, false, false}, SideKind::Missing},
        // Below a link, a folder met again without a link may be one the walk reaches by another way.
        {"met again below a link", {10, 11, 10}, {false, true, false}, SideKind::Open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadAheadNode nodes[4];
        for (int depth = 1; depth < 4; ++depth) {
            nodes[depth].parent = &nodes[depth - 1];
            nodes[depth].depth = depth;
            nodes[depth].sides[0].kind = SideKind::Open;
            nodes[depth].sides[0].identity = {1, c.inodes[depth - 1]};
            nodes[depth].sides[0].link = c.links[depth - 1];
        }
        ReadAheadTree::ApplyLinkRules(nodes[3]);
        EXPECT_EQ(nodes[3].sides[0].kind, c.deepest);
        EXPECT_EQ(nodes[3].sides[1].kind, SideKind::Absent);
    }
}

TEST(ReadAheadTree, TheWalkTakesAListingOnlyFromTheFoldersItHasAsItHasThem) {
    WalkSide absent;
    WalkSide closed;
    closed.present = true;
    WalkSide open = OpenSide(5);
    open.stamp = {{100, 1}, {200, 2}};
    WalkSide otherFolder = open, written = open, changed = open;
    otherFolder.identity.inode = 6;
    written.stamp.modified.tv_nsec = 9;
    changed.stamp.changed.tv_sec = 201;

    ReadAheadNode read;
    read.state = NodeState::Done;
    read.sides[0] = {SideKind::Open, false, open.identity, open.stamp, "x"};
    read.sides[1].kind = SideKind::Missing;
    struct Case {
        const char* what;
        const WalkSide& source;
        const WalkSide& target;
        bool fits;
    };
    const Case cases[] = {
        {"as read", open, closed, true},
        {"another folder", otherFolder, closed, false},
        {"written since", written, closed, false},
        {"changed since", changed, closed, false},
        {"a side the walk could not open", closed, closed, false},
        {"a side the walk opened", open, open, false},
        {"a side the walk does not have", open, absent, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAheadTree::Fits(read, c.source, c.target), c.fits) << c.what;
    read.state = NodeState::NotListed;
    EXPECT_FALSE(ReadAheadTree::Fits(read, open, closed)) << "given up";
    read.sides[1].kind = SideKind::Absent;
    read.state = NodeState::Done;
    EXPECT_TRUE(ReadAheadTree::Fits(read, open, absent));
}

} // namespace
