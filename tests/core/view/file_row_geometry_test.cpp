#include "core/view/file_row_geometry.h"

#include <gtest/gtest.h>

namespace {
const ColumnWidthArray kDefault = {150, 120, 20, 120, 150};
}

TEST(FileRowGeometry, PartsSitAtTheirColumnEdges) {
    FileRowGeometry file = RowGeometry(0, 700, kDefault, false);
    EXPECT_EQ(file.tagIconX, 0);
    EXPECT_EQ(file.fileIconX, 20);
    EXPECT_EQ(file.firstText, (RowSpan{40, 700}));
    EXPECT_EQ(file.sourceHighlight, (RowSpan{40, 150}));
    EXPECT_EQ(file.sourceDate, (RowSpan{150, 700}));
    EXPECT_EQ(file.compareIconX, 270);
    EXPECT_EQ(file.targetDate, (RowSpan{290, 700}));
    EXPECT_EQ(file.lastText, (RowSpan{410, 700}));
    EXPECT_EQ(RowGeometry(-30, 700, kDefault, true).fileIconX, -28)
        << "folder rows keep their icon near the edge";
}

TEST(FileRowGeometry, ClicksChooseTheSideByColumnEdges) {
    struct Case {
        int x;
        int before;
        int left;
        int right;
    };
    const Case cases[] = {
        {100, 0, 1, 1},                 // inside column 0: the source side
        {200, 1, 1, 1},                 // the middle columns keep the side; a right click picks the source
        {200, 0, 0, 1}, {410, 1, 1, 1}, // exactly at the end of column 3 is still the middle
        {411, 1, 0, 0},                 // beyond it: the target side
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeftClickSide(c.x, kDefault, c.before), c.left) << c.x;
        EXPECT_EQ(RightClickSide(c.x, kDefault), c.right) << c.x;
    }
    EXPECT_FALSE(DoubleClickOpens(20));
    EXPECT_TRUE(DoubleClickOpens(21));
}
