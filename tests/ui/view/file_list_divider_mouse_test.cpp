#include "tests/ui/support/compare_fixture.h"
#include "ui/shell/main_frame.h"

#include <gtest/gtest.h>
#include <wx/headerctrl.h>
#include <wx/uiaction.h>

// A column divider dragged with the real pointer, through the X server, while the test looks at the screen.
// The pointer is the user's: this suite runs while no other test has a window.

namespace {

constexpr std::time_t kOld = 1600000000;

// The first x from `from` on where the row shows its blue text, or -1.
int FirstBlueFrom(const wxImage& row, int from) {
    for (int x = from; x < row.GetWidth(); ++x)
        for (int y = 0; y < row.GetHeight(); ++y)
            if (row.GetBlue(x, y) > 200 && row.GetRed(x, y) < 100 && row.GetGreen(x, y) < 100)
                return x;
    return -1;
}

// One row, "a.txt", newer in the source (all its texts in blue), shown with the first column this wide.
void ShowNewerRow(int firstColumnWidth) {
    TestTree tree;
    tree.file("src/a.txt", kOld + 100);
    tree.file("dst/a.txt", kOld);
    CompareTree(tree);
    UseDefaultColumnWidths();
    FileList().SetColumnWidth(0, firstColumnWidth);
    MainFrame().Raise();
    RunEventsFor(std::chrono::milliseconds(200));
}

} // namespace

TEST(FileListDividerMouse, TheRowsFollowAColumnDividerWhileItIsDragged) {
    ShowNewerRow(150);
    const int row = FindRow("a.txt", "a.txt");
    ASSERT_EQ(row, 0);
    wxHeaderCtrl* headings = ListHeadings();
    ASSERT_NE(headings, nullptr);

    // The row as the screen shows it: its source date, in blue, starts where column 0 ends.
    const int height = FileList().RowHeight();
    const wxRect rowOnScreen(FileList().RowsWindow().ClientToScreen(wxPoint(0, 0)), wxSize(400, height));
    const int dateBefore = FirstBlueFrom(ScreenImage(rowOnScreen), 100);
    ASSERT_GE(dateBefore, 148);
    ASSERT_LE(dateBefore, 156);

    // Column 0's divider taken 80 pixels to the right, and held there.
    const wxPoint divider = headings->ClientToScreen(wxPoint(150, headings->GetClientSize().y / 2));
    wxUIActionSimulator mouse;
    mouse.MouseMove(divider);
    ASSERT_TRUE(RunEventsUntil([&] { return wxGetMousePosition() == divider; }));
    mouse.MouseDown();
    RunEventsFor(std::chrono::milliseconds(100));
    for (int step = 1; step <= 8; ++step) {
        mouse.MouseMove(divider + wxPoint(10 * step, 0));
        RunEventsFor(std::chrono::milliseconds(30));
    }
    const bool widened =
        RunEventsUntil([] { return FileList().GetColumnWidth(0) == 230; }, std::chrono::seconds(2));
    int dateDuring = -1;
    const bool followed = RunEventsUntil(
        [&] {
            dateDuring = FirstBlueFrom(ScreenImage(rowOnScreen), 100);
            return dateDuring >= 228;
        },
        std::chrono::seconds(2));
    mouse.MouseUp();
    RunEventsFor(std::chrono::milliseconds(200));

    EXPECT_TRUE(widened) << "the heading is " << FileList().GetColumnWidth(0) << " wide";
    EXPECT_TRUE(followed) << "during the drag the date is shown from x " << dateDuring;
    EXPECT_EQ(FileList().GetColumnWidth(0), 230);
    UseDefaultColumnWidths();
}

TEST(FileListDividerMouse, ADoubleClickedDividerFitsTheColumnAndTheRowsFollowAtOnce) {
    ShowNewerRow(300);
    ASSERT_EQ(FindRow("a.txt", "a.txt"), 0);
    wxHeaderCtrl* headings = ListHeadings();
    ASSERT_NE(headings, nullptr);
    const int height = FileList().RowHeight();
    const wxRect rowOnScreen(FileList().RowsWindow().ClientToScreen(wxPoint(0, 0)), wxSize(700, height));
    const wxImage before = ScreenImage(rowOnScreen);

    // Column 0's divider double-clicked: the column fits its name, "a.txt", and what followed it is shown
    // from where the column now ends.
    const wxPoint divider = headings->ClientToScreen(wxPoint(300, headings->GetClientSize().y / 2));
    wxUIActionSimulator mouse;
    mouse.MouseMove(divider);
    ASSERT_TRUE(RunEventsUntil([&] { return wxGetMousePosition() == divider; }));
    mouse.MouseDblClick();
    const bool fitted =
        RunEventsUntil([] { return FileList().GetColumnWidth(0) < 200; }, std::chrono::seconds(2));
    const int width = FileList().GetColumnWidth(0);
    const bool followed = RunEventsUntil(
        [&] {
            const wxImage after = ScreenImage(rowOnScreen);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < 300; ++x)
                    if (after.GetRed(width + x, y) != before.GetRed(300 + x, y) ||
                        after.GetGreen(width + x, y) != before.GetGreen(300 + x, y) ||
                        after.GetBlue(width + x, y) != before.GetBlue(300 + x, y))
                        return false;
            return true;
        },
        std::chrono::seconds(1));
    mouse.MouseMove(divider + wxPoint(0, 100));
    RunEventsFor(std::chrono::milliseconds(100));

    EXPECT_TRUE(fitted) << "the column is " << width << " wide";
    EXPECT_GE(width, 40 + FileList().RowsWindow().GetTextExtent("a.txt").x);
    EXPECT_TRUE(followed) << "the rows do not show the columns after the first from x " << width;
    UseDefaultColumnWidths();
}
