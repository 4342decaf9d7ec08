#include "core/settings/settings_layout.h"
#include "core/system/date_text_samples.h"
#include "core/view/file_row_geometry.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/modal_answer.h"
#include "ui/view/header_view_window.h"
#include "ui/view/options_command.h"
#include "ui/view/options_dialog.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>

// The widths of the file list's columns as the user changes them: a double-click on a heading's divider,
// and a change of date style in the Options dialog.

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 100;

int TextWidth(const std::string& text) {
    return FileList().RowsWindow().GetTextExtent(wxString::FromUTF8(text)).x;
}

int WidestDate(bool longDates) {
    int widest = 0;
    for (const std::string& text : SampleDateTexts(longDates))
        widest = std::max(widest, TextWidth(text));
    return widest;
}

// What the heading's drawing needs to show a column's whole heading: its text and the room the toolkit
// leaves on either side of it (measured: "Modified" needs 12 pixels more than its text).
int WholeHeadingWidth(int column) {
    const char* const headings[] = {"Name", "Modified", "=", "Modified", "Name"};
    return ListHeadings()->GetTextExtent(headings[column]).x + 12;
}

void DoubleClickDivider(int column) {
    wxHeaderCtrl& headings = *ListHeadings();
    wxHeaderCtrlEvent event(wxEVT_HEADER_SEPARATOR_DCLICK, headings.GetId());
    event.SetEventObject(&headings);
    event.SetColumn(column);
    headings.ProcessWindowEvent(event);
}

// Tools > Options with "Long dates" left as given, then OK or Cancel.
void ChooseDates(bool longDates, int end = wxID_OK) {
    wxTEST_DIALOG(RunOptionsCommand(MainView().Window(), FileList()),
                  Answer<COptionsDlg>([&](COptionsDlg& dialog) {
                      wxDynamicCast(dialog.FindWindow(IDC_LONG_DATES), wxCheckBox)->SetValue(longDates);
                      return end;
                  }));
}

} // namespace

TEST(FileListColumns, DoubleClickingADividerFitsTheColumnToWhatItShows) {
    WriteSetting(OptionsSettings::LongDates, 0);
    TestTree tree;
    const std::string longName = "a rather long name of a file, longer than its column.txt";
    tree.file("src/" + longName, kNew);
    tree.file("dst/" + longName, kOld);
    tree.file("dst/short.txt", kOld);
    CompareTree(tree);
    const int name = TextWidth(longName), date = WidestDate(false) + kDateTextMargin;
    const struct {
        int column;
        int least; // what the column's texts or pictures need
    } cases[] = {
        {0, 40 + name}, {1, date}, {2, kIconSize}, {3, date}, {4, name},
    };
    for (const auto& c : cases) {
        for (int before : {30, 600}) {
            UseDefaultColumnWidths();
            FileList().SetColumnWidth(c.column, before);
            DoubleClickDivider(c.column);
            const int width = FileList().GetColumnWidth(c.column);
            const int least = std::max(c.least, WholeHeadingWidth(c.column));
            EXPECT_GE(width, least) << "column " << c.column << " from " << before;
            EXPECT_LE(width, least + 16) << "column " << c.column << " from " << before;
        }
    }
    UseDefaultColumnWidths();
}

TEST(FileListColumns, ANewDateStyleWidensTheDateColumnsThatAreTooNarrowForIt) {
    WriteSetting(OptionsSettings::LongDates, 0);
    const int longDate = WidestDate(true) + kDateTextMargin;
    ASSERT_GT(longDate, 130) << "long dates are not longer than short ones here";
    const struct {
        const char* what;
        bool storedLong;
        int column1, column3;
        bool chosenLong;
        int end;
        int after1, after3;
    } cases[] = {
        {"long dates chosen: the narrow column grows, the wide one stays", false, 100, 600, true, wxID_OK,
         longDate, 600},
        {"Cancel changes nothing", false, 100, 100, true, wxID_CANCEL, 100, 100},
        {"no change of style keeps the user's narrow columns", true, 90, 100, true, wxID_OK, 90, 100},
        {"short dates chosen: nothing shrinks", true, 600, longDate, false, wxID_OK, 600, longDate},
    };
    for (const auto& c : cases) {
        WriteSetting(OptionsSettings::LongDates, c.storedLong ? 1 : 0);
        FileList().SetColumnWidth(1, c.column1);
        FileList().SetColumnWidth(3, c.column3);
        ChooseDates(c.chosenLong, c.end);
        EXPECT_EQ(FileList().GetColumnWidth(1), c.after1) << c.what;
        EXPECT_EQ(FileList().GetColumnWidth(3), c.after3) << c.what;
    }

    // The next comparison's long dates fit whole.
    WriteSetting(OptionsSettings::LongDates, 0);
    FileList().SetColumnWidth(1, 100);
    FileList().SetColumnWidth(3, 100);
    ChooseDates(true);
    TestTree tree;
    tree.file("src/a.txt", kNew);
    tree.file("dst/a.txt", kOld);
    CompareTree(tree);
    const CFileItem& item = *ListRows().GetItemData(FindRow("a.txt", "a.txt"));
    EXPECT_LE(TextWidth(item.SourceDateText()) + kDateTextMargin, FileList().GetColumnWidth(1));
    EXPECT_LE(TextWidth(item.TargetDateText()) + kDateTextMargin, FileList().GetColumnWidth(3));
    WriteSetting(OptionsSettings::LongDates, 0);
    UseDefaultColumnWidths();
}
