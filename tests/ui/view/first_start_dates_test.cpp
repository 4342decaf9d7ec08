#include "core/settings/settings_layout.h"
#include "core/view/file_row_geometry.h"
#include "tests/ui/support/compare_fixture.h"
#include "ui/shell/main_frame.h"

#include <ctime>
#include <gtest/gtest.h>

// The date columns of a first start, with no width stored, in the locale and font the process was started
// with (ctest runs these under en_US, de_DE and ja_JP dates and with a font one and a half times as large):
// a whole date fits, seconds and the half of the day included, as the screen shows it.

namespace {

// Local 28 December, 22:58:58: two-digit month, day and hour, in the afternoon.
std::time_t WideDateTime(int day) {
    tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = day;
    local.tm_hour = 22;
    local.tm_min = 58;
    local.tm_sec = 58;
    local.tm_isdst = -1;
    return mktime(&local);
}

bool IsBlue(const wxImage& image, int x, int y) {
    return image.GetBlue(x, y) > 150 && image.GetRed(x, y) < 120 && image.GetGreen(x, y) < 120;
}

void ExpectWholeDatesShown() {
    const int w1 = FileList().GetColumnWidth(1), w3 = FileList().GetColumnWidth(3);
    EXPECT_GE(w1, DefaultColumnWidth(1));
    EXPECT_EQ(w1, w3);

    TestTree tree;
    tree.file("src/a.txt", WideDateTime(28));
    tree.file("dst/a.txt", WideDateTime(27));
    CompareTree(tree);
    const int row = FindRow("a.txt", "a.txt");
    ASSERT_EQ(row, 0);
    const CFileItem& item = *ListRows().GetItemData(row);
    wxVScrolledWindow& rows = FileList().RowsWindow();
    for (const std::string& date : {item.SourceDateText(), item.TargetDateText()})
        EXPECT_LE(rows.GetTextExtent(wxString::FromUTF8(date)).x + kDateTextMargin, w1) << date;

    // The source date, in blue, ends clear of the comparison icon: the last pixels of its column are empty.
    FileList().SetColumnWidth(0, 150);
    MainFrame().Raise();
    rows.Refresh();
    RunEventsFor(std::chrono::milliseconds(300));
    const int height = FileList().RowHeight();
    const wxImage shown = ScreenImage(wxRect(rows.ClientToScreen(wxPoint(0, 0)), wxSize(150 + w1, height)));
    bool dateShown = false, touchesEnd = false;
    for (int y = 0; y < height; ++y)
        for (int x = 150; x < 150 + w1; ++x)
            if (IsBlue(shown, x, y)) {
                dateShown = true;
                touchesEnd |= x >= 150 + w1 - kDateTextMargin / 2;
            }
    EXPECT_TRUE(dateShown);
    EXPECT_FALSE(touchesEnd) << item.SourceDateText() << " is cut at " << w1 << " pixels";
}

const SettingsBeforeStart kLongDates("FirstStartDates.LongDatesFitToo",
                                     [] { WriteSetting(OptionsSettings::LongDates, 1); });

} // namespace

TEST(FirstStartDates, ShortDatesFit) {
    if (!RunsAlone())
        GTEST_SKIP() << "checks the widths the program starts with (ctest runs it alone)";
    ExpectWholeDatesShown();
}

TEST(FirstStartDates, LongDatesFitToo) {
    if (!StartedWithStoredSettings())
        GTEST_SKIP() << "needs a program of its own that starts with long dates chosen (ctest runs it so)";
    ExpectWholeDatesShown();
}
