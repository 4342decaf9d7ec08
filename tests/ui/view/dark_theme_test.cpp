#include "core/view/list_text_colours.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/toolbar_look.h"
#include "ui/shell/main_frame.h"

#include <gtest/gtest.h>
#include <wx/settings.h>

// The file list on a dark theme, as the screen shows it. This suite runs in a process of its own under
// GTK_THEME=Adwaita:dark.

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 100;

Rgb PixelAt(const wxImage& image, int x, int y) {
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// The row's first text as the screen shows it: the pixel of the text area that differs most from the
// row's background, which is read at the row's right end.
struct ShownRow {
    Rgb background;
    Rgb text;
};

ShownRow ShowRow(int row) {
    wxVScrolledWindow& rows = FileList().RowsWindow();
    const int height = FileList().RowHeight();
    const wxRect onScreen(rows.ClientToScreen(RowPoint(row, 0) - wxPoint(0, height / 2)),
                          wxSize(rows.GetClientSize().x, height));
    const wxImage image = ScreenImage(onScreen);
    ShownRow shown{PixelAt(image, image.GetWidth() - 10, height / 2), {}};
    double most = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 40; x < 140; ++x)
            if (const double contrast = ContrastRatio(PixelAt(image, x, y), shown.background);
                contrast > most) {
                most = contrast;
                shown.text = PixelAt(image, x, y);
            }
    return shown;
}

} // namespace

TEST(DarkTheme, EveryTextOfTheListStandsOutFromItsRowsBackground) {
    const wxColour list = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
    ASSERT_TRUE(IsDarkBackground({list.Red(), list.Green(), list.Blue()}))
        << "run under GTK_THEME=Adwaita:dark";
    TestTree tree;
    tree.file("src/newer.txt", kNew);
    tree.file("dst/newer.txt", kOld);
    tree.file("src/older.txt", kOld);
    tree.file("dst/older.txt", kNew);
    tree.file("src/same.txt", kOld);
    tree.file("dst/same.txt", kOld);
    CompareTree(tree, true);
    UseDefaultColumnWidths();
    FileList().m_nCurrentRow = -1;
    MainFrame().Raise();
    FileList().RowsWindow().Refresh();
    RunEventsFor(std::chrono::milliseconds(300));

    const struct {
        const char* what;
        int row;
    } rows[] = {{"folder row", FindFolderRow()},
                {"same", FindRow("same.txt", "same.txt")},
                {"source newer", FindRow("newer.txt", "newer.txt")},
                {"target newer", FindRow("older.txt", "older.txt")}};
    for (const auto& [what, row] : rows) {
        ASSERT_GE(row, 0) << what;
        const ShownRow shown = ShowRow(row);
        EXPECT_GE(ContrastRatio(shown.text, shown.background), kMinimumTextContrast)
            << what << ": text (" << int(shown.text.r) << ", " << int(shown.text.g) << ", "
            << int(shown.text.b) << ") on (" << int(shown.background.r) << ", " << int(shown.background.g)
            << ", " << int(shown.background.b) << ")";
    }
    // Blue stays blue and red stays red.
    const Rgb blue = ShowRow(FindRow("newer.txt", "newer.txt")).text;
    EXPECT_GT(blue.b, blue.r + 60);
    EXPECT_NEAR(blue.r, blue.g, 8);
    const Rgb red = ShowRow(FindRow("older.txt", "older.txt")).text;
    EXPECT_GT(red.r, red.b + 60);
    EXPECT_NEAR(red.g, red.b, 8);
}

TEST(DarkTheme, TheSameMarkStandsOutFromItsRowsBackground) {
    TestTree tree;
    tree.file("src/same.txt", kOld);
    tree.file("dst/same.txt", kOld);
    CompareTree(tree);
    UseDefaultColumnWidths();
    FileList().m_nCurrentRow = -1;
    MainFrame().Raise();
    FileList().RowsWindow().Refresh();
    RunEventsFor(std::chrono::milliseconds(300));
    const int row = FindRow("same.txt", "same.txt");
    ASSERT_EQ(row, 0);
    // The mark's place: the middle column, from where the two first columns end.
    wxVScrolledWindow& rows = FileList().RowsWindow();
    const int height = FileList().RowHeight();
    const int markX = FileList().GetColumnWidth(0) + FileList().GetColumnWidth(1);
    const wxImage image =
        ScreenImage(wxRect(rows.ClientToScreen(wxPoint(0, 0)), wxSize(rows.GetClientSize().x, height)));
    const Rgb background = PixelAt(image, image.GetWidth() - 10, height / 2);
    double strongest = 1;
    for (int y = 0; y < height; ++y)
        for (int x = markX; x < markX + 16; ++x)
            strongest = std::max(strongest, ContrastRatio(PixelAt(image, x, y), background));
    EXPECT_GE(strongest, 3.0) << "the = mark on (" << int(background.r) << ", " << int(background.g) << ", "
                              << int(background.b) << ")";
}

TEST(DarkTheme, DisabledToolbarButtonsLookDimmed) {
    ASSERT_TRUE(RunEventsUntil([] { return !MainFrame().m_wndToolBar->GetToolEnabled(ID_FILE_PRINT); }));
    ExpectDisabledToolsLookDisabled();
}
