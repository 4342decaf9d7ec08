#include "core/rows/file_row_store.h"
#include "core/view/report_lines.h"

#include <gtest/gtest.h>

TEST(ReportLines, EachRowPrintsItsOwnTexts) {
    FileRowStore rows;
    FolderTexts folders = rows.AddFolderTexts("/src", "/dst");
    CFileItem* header = rows.NewFileItem(folders, {}, {}, DIR_TO_TARGET);
    header->m_bFolderRow = 1;
    rows.SetItemData(rows.InsertRow(), header);
    CFileItem* pair = rows.NewFileItem(folders, "a.txt", "A.TXT", DIR_TO_SOURCE);
    pair->m_strSourceDate.Set(1700000000);
    pair->m_strTargetDate.Set(1700000100);
    int row = rows.InsertRow();
    rows.SetItemData(row, pair);
    rows.SetMarkText(row, "<");

    EXPECT_EQ(ReportLineOfRow(rows, 0), (ReportLine{"/src", "", "", "", "/dst"}));
    ReportLine line = ReportLineOfRow(rows, 1);
    EXPECT_EQ(line[0], "a.txt");
    EXPECT_FALSE(line[1].empty());
    EXPECT_NE(line[1], line[3]);
    EXPECT_EQ(line[2], "<");
    EXPECT_EQ(line[4], "A.TXT");
}

TEST(ReportLines, RowsRunOnToAsManyPagesAsTheyNeed) {
    struct Case {
        int rows, perPage, pages, lastFirst, lastEnd;
    };
    const Case cases[] = {
        {0, 50, 1, 0, 0}, {3, 50, 1, 0, 3}, {50, 50, 1, 0, 50}, {51, 50, 2, 50, 51}, {120, 50, 3, 100, 120}};
    for (const Case& c : cases) {
        int pages = ReportPageCount(c.rows, c.perPage);
        EXPECT_EQ(pages, c.pages) << c.rows;
        ReportPageRows last = RowsOnReportPage(pages, c.rows, c.perPage);
        EXPECT_EQ(last.first, c.lastFirst) << c.rows;
        EXPECT_EQ(last.end, c.lastEnd) << c.rows;
    }
}
