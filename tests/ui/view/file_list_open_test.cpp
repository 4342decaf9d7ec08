#include "tests/ui/support/compare_fixture.h"

#include "tests/ui/support/recording_default_app.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {} // namespace

TEST(FileListOpen, ADoubleClickOrEnterOpensTheCurrentCellsFileAndNothingElse) {
    RecordingDefaultApp opener("text/plain", "%f");
    TestTree tree;
    tree.file("src/pair.txt", 1600000100, 0, "source text\n");
    tree.file("dst/pair.txt", 1600000000, 0, "target text\n");
    tree.file("src/alone.txt", 1600000000, 0, "text\n");
    UseDefaultColumnWidths();
    CompareTree(tree);
    const int pair = FindRow("pair.txt", "pair.txt"), alone = FindRow("alone.txt", "");
    ASSERT_GE(pair, 0);
    ASSERT_GE(alone, 0);
    CFileListCtrl& list = FileList();

    // These open nothing: the tag area's edge, the empty side of a one-sided row, no current row.
    list.OnLButtonDown(RowPoint(pair, 100));
    list.OnLButtonDblClk(RowPoint(pair, 20));
    list.OnLButtonDown(RowPoint(alone, 500));
    ASSERT_EQ(list.m_bSourceSide, 0);
    list.OnLButtonDblClk(RowPoint(alone, 500));
    list.OnKey(WXK_RETURN);
    list.m_nCurrentRow = -1;
    list.OnLButtonDblClk(RowPoint(pair, 100));
    list.OnKey(WXK_RETURN);
    list.m_nCurrentRow = ListRows().GetItemCount();
    list.OnLButtonDblClk(RowPoint(pair, 100));

    // A double-click opens the source copy, Enter the target copy.
    list.OnLButtonDown(RowPoint(pair, 21));
    list.OnLButtonDblClk(RowPoint(pair, 21));
    list.OnLButtonDown(RowPoint(pair, 500));
    list.OnKey(WXK_RETURN);

    ASSERT_TRUE(RunEventsUntil([&] { return opener.Opened().size() >= 2; }, std::chrono::seconds(10)))
        << opener.Opened().size() << " files opened";
    RunEventsFor(std::chrono::milliseconds(300));
    std::vector<std::string> opened = opener.Opened();
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{tree.path("dst/pair.txt"), tree.path("src/pair.txt")}));
}
