#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/settings/history_combo.h"
#include "ui/shell/main_frame.h"
#include "ui/view/date_column_width.h"
#include "ui/view/ellipsis_button.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"
#include "ui/view/header_view_window.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

namespace {

std::vector<int> ColumnWidths() {
    std::vector<int> widths;
    for (int column = 0; column < kColumnCount; ++column)
        widths.push_back(MainView().FileList()->GetColumnWidth(column));
    return widths;
}

// The view's client area made exactly this size, through the frame around it.
void SizeViewTo(int width, int height) {
    HeaderViewWindow& window = *MainView().Window();
    for (int attempt = 0; attempt < 3 && window.GetClientSize() != wxSize(width, height); ++attempt) {
        wxSize frame = MainFrame().GetClientSize() + wxSize(width, height) - window.GetClientSize();
        MainFrame().SetClientSize(frame);
        RunEventsUntil([&] { return window.GetClientSize() == wxSize(width, height); });
    }
    ASSERT_EQ(window.GetClientSize(), wxSize(width, height));
}

struct NamedControl {
    const char* name;
    wxWindow* window;
};

std::vector<NamedControl> ViewControls() {
    CHeaderView& view = MainView();
    return {{"Source box", view.SourceBox()},        {"Source button", view.BrowseSourceButton()},
            {"Target box", view.TargetBox()},        {"Target button", view.BrowseTargetButton()},
            {"File types box", view.FileTypesBox()}, {"Recurse check box", view.RecurseCheck()},
            {"Source status", view.SourceStatus()},  {"Target status", view.TargetStatus()},
            {"file list", view.FileList()}};
}

const SettingsBeforeStart kStoredView("View.StartReadsColumnWidthsHistoriesAndRecurse", [] {
    {
        CRegistryKey widths(SettingsKeys::ColumnWidths);
        widths.WriteDword(ColumnWidthValueName(0), 0); // dragged to nothing: comes back at its default
        widths.WriteDword(ColumnWidthValueName(1), 77);
        widths.WriteDword(ColumnWidthValueName(4), 300);
    }
    {
        CRegistryKey source(SettingsKeys::SourceHistory);
        source.WriteString(HistoryValueName(0), "/srv/new");
        source.WriteString(HistoryValueName(1), "/srv/old");
    }
    CRegistryKey(SettingsKeys::FileTypesHistory).WriteString(HistoryValueName(0), "*.txt *.doc");
    WriteSetting(OptionsSettings::Recurse, 1);
});

} // namespace

TEST(View, FirstStartHasDefaultColumnWidthsAndRecurseClear) {
    if (!RunsAlone())
        GTEST_SKIP() << "checks the state the program starts in (ctest runs it alone)";
    // The date columns as wide as the locale's dates need, and never narrower than their default.
    const int date = FirstDateColumnWidth(*MainView().FileList());
    EXPECT_GE(date, 120);
    EXPECT_EQ(ColumnWidths(), (std::vector<int>{150, date, 20, date, 150}));
    EXPECT_FALSE(MainView().RecurseCheck()->GetValue());
    EXPECT_EQ(MainView().Flags().m_bCanSynchronize, 0);
}

TEST(View, StartReadsColumnWidthsHistoriesAndRecurse) {
    if (!StartedWithStoredSettings())
        GTEST_SKIP() << "needs a program of its own that starts on stored settings (ctest runs it so)";
    CHeaderView& view = MainView();
    // A stored width is used as it is, even where a date needs more.
    EXPECT_EQ(ColumnWidths(),
              (std::vector<int>{150, 77, 20, FirstDateColumnWidth(*MainView().FileList()), 300}));
    EXPECT_EQ(view.SourceBox()->GetValue(), "/srv/new");
    EXPECT_EQ(view.SourceBox()->GetCount(), 2u);
    EXPECT_EQ(view.TargetBox()->GetValue(), "");
    EXPECT_EQ(view.FileTypesBox()->GetValue(), "*.txt *.doc");
    EXPECT_TRUE(view.RecurseCheck()->GetValue());
}

TEST(ViewLayout, ControlsSitInFifthsOfTheWidth) {
    const struct {
        const char* name;
        int x;
        int width;
    } expected[] = {
        {"Source box", 5, 365},     {"Source button", 375, 20},   {"Target box", 605, 365},
        {"Target button", 975, 20}, {"File types box", 405, 190}, {"Recurse check box", 405, 200},
        {"Source status", 5, 365},  {"Target status", 605, 365},  {"file list", 0, 1000},
    };
    // 1004 pixels give the same fifths as 1000.
    for (int width : {1000, 1004}) {
        SizeViewTo(width, 700);
        const std::vector<NamedControl> controls = ViewControls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const wxRect rect = controls[i].window->GetRect();
            EXPECT_EQ(rect.x, expected[i].x) << controls[i].name << " at " << width;
            EXPECT_EQ(rect.width, i + 1 == controls.size() ? width : expected[i].width)
                << controls[i].name << " at " << width;
        }
    }
}

TEST(ViewLayout, StatusLinesShowAFolderFromItsStartOnOneLineClippedAtTheRight) {
    SizeViewTo(800, 500);
    const std::string folder = "/Start folder/" + std::string(60, 'm') + " and more words/End";
    for (wxStaticText* status : {MainView().SourceStatus(), MainView().TargetStatus()}) {
        status->SetLabel(folder);
        // Measured again, as a change of font or theme has it measured.
        status->InvalidateBestSize();
    }
    MainView().LayOutControls();
    RunEventsFor(std::chrono::milliseconds(100));
    for (wxStaticText* status : {MainView().SourceStatus(), MainView().TargetStatus()}) {
        GtkLabel* label = GTK_LABEL(status->GetHandle());
        EXPECT_EQ(gtk_label_get_ellipsize(label), PANGO_ELLIPSIZE_NONE) << "the folder is shortened";
        EXPECT_FALSE(gtk_label_get_line_wrap(label)) << "the folder may wrap";
        EXPECT_EQ(pango_layout_get_line_count(gtk_label_get_layout(label)), 1);
        EXPECT_EQ(gtk_label_get_xalign(label), 0.0f) << "the folder does not start at the left";
        status->SetLabel("");
    }
}

// Also run at double scale by the test below.
TEST(ViewLayout, NothingOverlapsOrIsCut) {
    if (const char* scale = std::getenv("QUENDRIL_TEST_SCALE")) {
        ASSERT_EQ(MainFrame().GetContentScaleFactor(), std::atof(scale));
    }
    for (wxSize size : {wxSize(1000, 700), wxSize(800, 500)}) {
        SizeViewTo(size.x, size.y);
        const std::vector<NamedControl> controls = ViewControls();
        const wxRect client(MainView().Window()->GetClientSize());
        const int captionBottom = MainView().Window()->GetCharHeight();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const wxRect rect = controls[i].window->GetRect();
            EXPECT_TRUE(client.Contains(rect)) << controls[i].name << " at " << size.x;
            EXPECT_GE(rect.y, captionBottom) << controls[i].name << " under the captions at " << size.x;
            const wxSize best = controls[i].window->GetBestSize();
            EXPECT_GE(rect.height, best.y) << controls[i].name << " is cut at " << size.x;
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(rect.Intersects(controls[j].window->GetRect()))
                    << controls[i].name << " overlaps " << controls[j].name << " at " << size.x;
        }
        // The check box's label fits in its fifth.
        EXPECT_GE(MainView().RecurseCheck()->GetSize().x, MainView().RecurseCheck()->GetBestSize().x);
    }
}

TEST(ViewLayout, NothingOverlapsOrIsCutAtDoubleScale) {
    // A second test program, with the whole display scaled by two.
    const std::string command = "GDK_SCALE=2 QUENDRIL_TEST_SCALE=2 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=ViewLayout.NothingOverlapsOrIsCut > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
