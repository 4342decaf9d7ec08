#include "tests/ui/accessibility/atspi_reader.h"
#include "tests/ui/support/compare_fixture.h"

#include <gtest/gtest.h>

// The current cell is the focused, selected cell of the table, and it follows the keys.
TEST(AccessibleTableKeys, TheCurrentCellFollowsTheArrowKeys) {
    TestTree tree;
    for (const char* name : {"a", "b", "c"}) {
        tree.file(std::string("src/") + name, 1600000100);
        tree.file(std::string("dst/") + name, 1600000000);
    }
    CompareTree(tree);
    CFileListCtrl& list = FileList();
    list.m_nCurrentRow = -1;
    list.m_bSourceSide = 0;
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    reader.Ask("tree");

    list.SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == &list; }));
    RunEventsFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(
        FindLine(reader.Ask("events"), "object:state-changed:focused | 1 | 0 | table | Compared files")
            .size())
        << "the table takes the focus";

    const struct {
        int key;
        int row;
        int side;
        const char* cell;
    } steps[] = {
        {WXK_DOWN, 0, 0, "table cell | a @ row 0 column 4"},
        {WXK_DOWN, 1, 0, "table cell | b @ row 1 column 4"},
        {WXK_LEFT, 1, 1, "table cell | b @ row 1 column 0"},
        {WXK_END, 2, 1, "table cell | c @ row 2 column 0"},
        {WXK_UP, 1, 1, "table cell | b @ row 1 column 0"},
        {WXK_RIGHT, 1, 0, "table cell | b @ row 1 column 4"},
    };
    for (const auto& step : steps) {
        PressKey(step.key);
        ASSERT_TRUE(RunEventsUntil([&] {
            return list.m_nCurrentRow == step.row && list.m_bSourceSide == step.side;
        })) << "key "
            << step.key;
        const std::vector<std::string> events = reader.Ask("events");
        const std::vector<std::string> current = reader.Ask("current");
        ASSERT_EQ(current.size(), 1u);
        EXPECT_TRUE(current[0].starts_with(std::string(step.cell) + " | ")) << current[0];
        EXPECT_NE(current[0].find("focused"), std::string::npos)
            << current[0] << (list.HasFocus() ? "" : "; the list has lost the focus");
        EXPECT_NE(current[0].find("selected"), std::string::npos) << current[0];
        const std::string moved = FindLine(events, "object:active-descendant-changed | ");
        std::string seen;
        for (const std::string& event : events)
            seen += "\n  " + event;
        EXPECT_TRUE(moved.ends_with(std::string(" | table | Compared files | ") + step.cell))
            << "after key " << step.key << ":" << seen;
        EXPECT_NE(FindLine(events, std::string("object:state-changed:focused | 1 | 0 | ") + step.cell), "")
            << seen;
    }
}
