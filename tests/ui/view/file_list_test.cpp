#include "tests/ui/support/compare_fixture.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 100;

// A folder row, then "newer" (source newer), "older" (target newer), "only-src" and "same".
void WriteClickTree(TestTree& tree) {
    tree.file("src/newer", kNew);
    tree.file("dst/newer", kOld);
    tree.file("src/older", kOld);
    tree.file("dst/older", kNew);
    tree.file("src/only-src", kOld);
    tree.file("src/same", kOld);
    tree.file("dst/same", kOld);
}

struct CurrentCell {
    int row;
    int sourceSide;
    bool operator==(const CurrentCell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CurrentCell& cell) {
    return out << "row " << cell.row << (cell.sourceSide ? " source side" : " target side");
}

CurrentCell Current() {
    return {FileList().m_nCurrentRow, FileList().m_bSourceSide};
}

wxScrollBar* HorizontalBar() {
    for (wxWindow* child : FileList().GetChildren())
        if (auto* bar = wxDynamicCast(child, wxScrollBar); bar && bar->IsShown())
            return bar;
    return nullptr;
}

// Scrolls the columns as dragging the horizontal bar's thumb does.
void ScrollColumnsTo(wxScrollBar& bar, int x) {
    bar.SetThumbPosition(x);
    wxScrollEvent event(wxEVT_SCROLL_CHANGED, bar.GetId(), x, wxHORIZONTAL);
    event.SetEventObject(&bar);
    bar.ProcessWindowEvent(event);
}

// Whether the row is shown whole in the rows window.
bool FullyShown(int row) {
    wxVScrolledWindow& window = FileList().RowsWindow();
    const int first = static_cast<int>(window.GetVisibleRowsBegin());
    return row >= first && (row - first + 1) * FileList().RowHeight() <= window.GetClientSize().y;
}

} // namespace

TEST(FileListClicks, TheTagAreaTogglesOnlyRowsThatRequireSynchronisation) {
    TestTree tree;
    WriteClickTree(tree);
    UseDefaultColumnWidths();
    CompareTree(tree, true);
    FileRowStore& rows = ListRows();
    ASSERT_EQ(rows.GetItemCount(), 5);
    FileList().m_nCurrentRow = -1;

    const struct {
        const char* name;
        int row;
        int x;
        int marks[3]; // before, after one click, after a second
        int toTargetStep;
        int toSourceStep;
    } cases[] = {
        {"source newer", FindRow("newer", "newer"), 5, {TAG_ON, TAG_OFF, TAG_ON}, -1, 0},
        {"target newer", FindRow("older", "older"), 19, {TAG_ON, TAG_OFF, TAG_ON}, 0, -1},
        {"source only", FindRow("only-src", ""), 0, {TAG_ON, TAG_OFF, TAG_ON}, -1, 0},
        {"same", FindRow("same", "same"), 5, {TAG_NONE, TAG_NONE, TAG_NONE}, 0, 0},
        {"folder row", FindFolderRow(), 5, {TAG_NONE, TAG_NONE, TAG_NONE}, 0, 0},
    };
    for (const auto& c : cases) {
        ASSERT_GE(c.row, 0) << c.name;
        const std::int32_t toTarget = rows.TaggedToTarget(), toSource = rows.TaggedToSource();
        EXPECT_EQ(rows.GetTagMark(c.row), c.marks[0]) << c.name;
        FileList().OnLButtonDown(RowPoint(c.row, c.x));
        EXPECT_EQ(rows.GetTagMark(c.row), c.marks[1]) << c.name;
        EXPECT_EQ(rows.TaggedToTarget(), toTarget + c.toTargetStep) << c.name;
        EXPECT_EQ(rows.TaggedToSource(), toSource + c.toSourceStep) << c.name;
        // A double-click's second click is no button-down: it toggles nothing more.
        FileList().OnLButtonDblClk(RowPoint(c.row, c.x));
        EXPECT_EQ(rows.GetTagMark(c.row), c.marks[1]) << c.name << " after a double-click";
        FileList().OnLButtonDown(RowPoint(c.row, c.x));
        EXPECT_EQ(rows.GetTagMark(c.row), c.marks[2]) << c.name;
        EXPECT_EQ(rows.TaggedToTarget(), toTarget) << c.name;
        EXPECT_EQ(rows.TaggedToSource(), toSource) << c.name;
    }
    EXPECT_EQ(Current(), (CurrentCell{-1, 0})) << "a click in the tag area moved the current cell";

    // Below the last row nothing is hit.
    FileList().OnLButtonDown(RowPoint(rows.GetItemCount(), 5));
    FileList().OnLButtonDown(RowPoint(rows.GetItemCount(), 100));
    FileList().OnRButtonDown(RowPoint(rows.GetItemCount(), 100));
    EXPECT_EQ(Current(), (CurrentCell{-1, 0}));
    EXPECT_EQ(rows.TaggedToTarget(), 2);
    EXPECT_EQ(rows.TaggedToSource(), 1);
}

TEST(FileListClicks, ClicksMoveTheCurrentCellAndChooseItsSide) {
    TestTree tree;
    WriteClickTree(tree);
    UseDefaultColumnWidths(); // columns 0 to 3 end at 410
    CompareTree(tree);
    const int a = FindRow("newer", "newer"), b = FindRow("same", "same");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    FileList().m_nCurrentRow = -1;
    FileList().m_bSourceSide = 0;

    enum Button { Left, Right };
    const struct {
        Button button;
        int x;
        int row;
        CurrentCell expected;
    } steps[] = {
        {Left, 100, a, {a, 1}},  {Left, 200, b, {b, 1}},  {Left, 411, a, {a, 0}}, {Left, 410, b, {b, 0}},
        {Left, 20, a, {a, 1}},   {Left, 150, b, {b, 1}},  {Left, 500, a, {a, 0}}, {Right, 200, b, {b, 1}},
        {Right, 411, a, {a, 0}}, {Right, 410, b, {b, 1}}, {Right, 30, a, {a, 1}},
    };
    for (const auto& step : steps) {
        if (step.button == Left)
            FileList().OnLButtonDown(RowPoint(step.row, step.x));
        else
            FileList().OnRButtonDown(RowPoint(step.row, step.x));
        EXPECT_EQ(Current(), step.expected)
            << (step.button == Left ? "left" : "right") << " click at x " << step.x << " on row " << step.row;
    }

    // The popup that the right button brings up: three commands, none enabled.
    std::unique_ptr<wxMenu> popup = CFileListCtrl::CreatePopupMenu();
    ASSERT_EQ(popup->GetMenuItemCount(), 3u);
    const char* labels[] = {"Synchronize", "Copy", "Delete"};
    for (std::size_t i = 0; i < 3; ++i) {
        const wxMenuItem* item = popup->FindItemByPosition(i);
        EXPECT_EQ(item->GetItemLabelText(), labels[i]);
        EXPECT_FALSE(item->IsEnabled()) << labels[i];
    }
}

TEST(FileListClicks, ClicksCountFromTheRowsLeftEdgeWhenTheColumnsAreScrolled) {
    TestTree tree;
    WriteClickTree(tree);
    UseDefaultColumnWidths();
    CompareTree(tree);
    const int row = FindRow("newer", "newer");
    ASSERT_GE(row, 0);
    // Columns wider than the list bring up the horizontal bar.
    FileList().SetColumnWidth(4, FileList().GetClientSize().x + 500);
    wxScrollBar* bar = HorizontalBar();
    ASSERT_NE(bar, nullptr) << "no horizontal bar for columns wider than the list";
    ScrollColumnsTo(*bar, 100);

    // x 5 on the screen is x 105 of the row: no tag toggle, the source name.
    FileList().OnLButtonDown(RowPoint(row, 5));
    EXPECT_EQ(ListRows().GetTagMark(row), TAG_ON);
    EXPECT_EQ(Current(), (CurrentCell{row, 1}));
    // x 320 on the screen is x 420, right of column 3.
    FileList().OnLButtonDown(RowPoint(row, 320));
    EXPECT_EQ(Current(), (CurrentCell{row, 0}));
    FileList().OnRButtonDown(RowPoint(row, 300));
    EXPECT_EQ(Current(), (CurrentCell{row, 1}));

    ScrollColumnsTo(*bar, 0);
    FileList().OnLButtonDown(RowPoint(row, 5));
    EXPECT_EQ(ListRows().GetTagMark(row), TAG_OFF);
    UseDefaultColumnWidths();
    EXPECT_EQ(HorizontalBar(), nullptr) << "the bar stays when the columns fit again";
}

TEST(FileListKeyboard, KeysMoveTheCurrentCellAndKeepItInView) {
    TestTree tree;
    for (int i = 0; i < 300; ++i)
        tree.file("src/file" + std::to_string(1000 + i), kOld);
    CompareTree(tree);
    const int count = ListRows().GetItemCount();
    ASSERT_EQ(count, 300);
    CFileListCtrl& list = FileList();
    const int page = list.RowsWindow().GetClientSize().y / list.RowHeight();
    ASSERT_GT(page, 2);
    list.m_nCurrentRow = -1;
    list.m_bSourceSide = 0;

    const struct {
        const char* name;
        int key;
        int row;
    } steps[] = {
        {"Down", WXK_DOWN, 0},
        {"Down", WXK_DOWN, 1},
        {"Page Down", WXK_PAGEDOWN, 1 + page},
        {"End", WXK_END, count - 1},
        {"Down at the end", WXK_DOWN, count - 1},
        {"Page Down at the end", WXK_PAGEDOWN, count - 1},
        {"Page Up", WXK_PAGEUP, count - 1 - page},
        {"Up", WXK_UP, count - 2 - page},
        {"Home", WXK_HOME, 0},
        {"Up at the top", WXK_UP, 0},
        {"Page Up at the top", WXK_PAGEUP, 0},
    };
    for (const auto& step : steps) {
        list.OnKey(step.key);
        EXPECT_EQ(list.m_nCurrentRow, step.row) << step.name;
        EXPECT_TRUE(FullyShown(list.m_nCurrentRow)) << step.name << " leaves the current row out of view";
    }
    // Walking down past the last row shown scrolls by one row, not by a page.
    for (int i = 0; i < page; ++i)
        list.OnKey(WXK_DOWN);
    EXPECT_EQ(list.m_nCurrentRow, page);
    EXPECT_TRUE(FullyShown(page));
    EXPECT_EQ(list.RowsWindow().GetVisibleRowsBegin(), 1u);

    list.OnKey(WXK_LEFT);
    EXPECT_EQ(Current(), (CurrentCell{page, 1}));
    list.OnKey(WXK_RIGHT);
    EXPECT_EQ(Current(), (CurrentCell{page, 0}));
    // Space toggles the current row's tag as a click in its tag area does.
    const std::int32_t tagged = ListRows().TaggedToTarget();
    list.OnKey(WXK_SPACE);
    EXPECT_EQ(ListRows().GetTagMark(page), TAG_OFF);
    EXPECT_EQ(ListRows().TaggedToTarget(), tagged - 1);
    list.OnKey(WXK_SPACE);
    EXPECT_EQ(ListRows().GetTagMark(page), TAG_ON);
    EXPECT_EQ(ListRows().TaggedToTarget(), tagged);
}

// Next Difference and Previous Difference move the current row to the nearest row beyond it that differs,
// over the same files and the folder rows, keep its side, keep it in view and bring the keyboard to the
// list; at the last (or first) difference the row stays.
TEST(FileListKeyboard, NextAndPreviousDifferenceVisitTheRowsThatDiffer) {
    TestTree tree;
    for (int i = 0; i < 60; ++i) {
        for (const char* prefix : {"s", "u"}) {
            const std::string name = prefix + std::to_string(100 + i);
            tree.file("src/" + name, kOld);
            tree.file("dst/" + name, kOld);
        }
    }
    tree.file("src/t-newer", kNew);
    tree.file("dst/t-newer", kOld);
    tree.file("src/v-only", kOld);
    tree.file("src/w/x", kOld);
    tree.file("dst/w/x", kOld);
    tree.file("src/w/y", kOld);
    tree.file("dst/w/y", kNew);
    CompareTree(tree, true);
    const int newer = FindRow("t-newer", "t-newer"), only = FindRow("v-only", ""), older = FindRow("y", "y");
    ASSERT_TRUE(newer > 0 && only > newer && older > only) << newer << " " << only << " " << older;
    ASSERT_TRUE(MenuItemEnabled(ID_NEXT_DIFFERENCE) && MenuItemEnabled(ID_PREV_DIFFERENCE));
    CFileListCtrl& list = FileList();
    list.m_nCurrentRow = -1;
    list.m_bSourceSide = 1;
    MainView().SourceBox()->SetFocus();

    const struct {
        const char* name;
        int command;
        int row;
    } steps[] = {
        {"Next from no row", ID_NEXT_DIFFERENCE, newer},
        {"Next", ID_NEXT_DIFFERENCE, only},
        {"Next over the folder row and a same file", ID_NEXT_DIFFERENCE, older},
        {"Next at the last difference", ID_NEXT_DIFFERENCE, older},
        {"Previous", ID_PREV_DIFFERENCE, only},
        {"Previous", ID_PREV_DIFFERENCE, newer},
        {"Previous at the first difference", ID_PREV_DIFFERENCE, newer},
    };
    for (const auto& step : steps) {
        SendCommand(step.command);
        EXPECT_EQ(Current(), (CurrentCell{step.row, 1})) << step.name;
        EXPECT_TRUE(FullyShown(list.m_nCurrentRow)) << step.name << " leaves the current row out of view";
    }
    RunEventsUntil([&] { return wxWindow::FindFocus() == &list; });
    EXPECT_EQ(wxWindow::FindFocus(), &list);
    // From a row in the middle of the same files, the nearest difference each way.
    list.SetCurrentCell(newer + 5, 0);
    SendCommand(ID_PREV_DIFFERENCE);
    EXPECT_EQ(Current(), (CurrentCell{newer, 0}));
    list.SetCurrentCell(newer + 5, 0);
    SendCommand(ID_NEXT_DIFFERENCE);
    EXPECT_EQ(Current(), (CurrentCell{only, 0}));
}
