#include "core/settings/settings_layout.h"
#include "core/shell/command_ids.h"
#include "tests/support/test_tree.h"
#include "tests/ui/support/dialog_layout_checks.h"
#include "tests/ui/support/gui_test_support.h"
#include "tests/ui/support/modal_answer.h"
#include "ui/settings/history_combo.h"
#include "ui/shell/main_frame.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"
#include "ui/view/header_view_window.h"
#include "ui/view/options_command.h"
#include "ui/view/options_dialog.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

namespace {

constexpr int kFilterIds[] = {IDC_FILTER_ALL, IDC_FILTER_MATCHING, IDC_FILTER_UNMATCHED};

void StoreOptions(std::uint32_t suppressIcons, std::uint32_t longDates, std::uint32_t filter) {
    WriteSetting(OptionsSettings::SuppressIcons, suppressIcons);
    WriteSetting(OptionsSettings::LongDates, longDates);
    WriteSetting(OptionsSettings::FilterSetting, filter);
}

// "Suppress Icons", "Long dates" and "Filter setting" as stored.
std::string StoredOptions() {
    return std::to_string(ReadSetting(OptionsSettings::SuppressIcons)) + " " +
           std::to_string(ReadSetting(OptionsSettings::LongDates)) + " " +
           std::to_string(ReadSetting(OptionsSettings::FilterSetting));
}

template <class Control> Control& ControlOf(COptionsDlg& dialog, int id) {
    Control* control = wxDynamicCast(dialog.FindWindow(id), Control);
    EXPECT_TRUE(control) << "no control " << id;
    return *control;
}

// The controls as the user sees them, in three letters: the two check boxes ('x' ticked, '-' clear) and
// the selected filter button ('0' to '2', '-' for none, '*' for more than one).
std::string ShownText(COptionsDlg& dialog) {
    std::string text{ControlOf<wxCheckBox>(dialog, IDC_SUPPRESS_ICONS).GetValue() ? 'x' : '-',
                     ControlOf<wxCheckBox>(dialog, IDC_LONG_DATES).GetValue() ? 'x' : '-', '-'};
    for (int button = 0; button < 3; ++button)
        if (ControlOf<wxRadioButton>(dialog, kFilterIds[button]).GetValue())
            text[2] = text[2] == '-' ? static_cast<char>('0' + button) : '*';
    return text;
}

// Does what a user does with the mouse: sets both check boxes and, unless the letter is '-', clicks a
// filter button.
void SetControls(COptionsDlg& dialog, const std::string& text) {
    ControlOf<wxCheckBox>(dialog, IDC_SUPPRESS_ICONS).SetValue(text[0] == 'x');
    ControlOf<wxCheckBox>(dialog, IDC_LONG_DATES).SetValue(text[1] == 'x');
    if (text[2] != '-')
        ControlOf<wxRadioButton>(dialog, kFilterIds[text[2] - '0']).SetValue(true);
}

void RunOptions() {
    RunOptionsCommand(MainView().Window(), *MainView().FileList());
}

} // namespace

TEST(OptionsDialog, OpensOnTheStoredValues) {
    const struct {
        std::uint32_t suppressIcons, longDates, filter;
        const char* shown;
    } cases[] = {
        {0, 0, 0, "--0"}, {1, 0, 1, "x-1"}, {0, 1, 2, "-x2"}, {2, 0, 5, "x--"}, {0, 3, 0xFFFFFFFFu, "-x-"},
    };
    for (const auto& c : cases) {
        StoreOptions(c.suppressIcons, c.longDates, c.filter);
        std::string shown;
        wxTEST_DIALOG(RunOptions(), Answer<COptionsDlg>([&](COptionsDlg& dialog) {
                          shown = ShownText(dialog);
                          return wxID_CANCEL;
                      }));
        EXPECT_EQ(shown, c.shown) << "stored " << c.suppressIcons << " " << c.longDates << " " << c.filter;
    }
}

TEST(OptionsDialog, OkStoresTheControlsCancelStoresNothingAndTheListTakesTheIconChoice) {
    const struct {
        const char* what;
        std::uint32_t suppressIcons, longDates, filter;
        std::int32_t listBefore;
        const char* set; // what the user leaves in the controls
        int end;
        const char* stored;
        std::int32_t listAfter;
    } cases[] = {
        {"ticking both, Unmatched only, OK", 0, 0, 0, 0, "xx2", wxID_OK, "1 1 2", 1},
        {"ticking icons, then Cancel", 0, 0, 0, 0, "x-2", wxID_CANCEL, "0 0 0", 0},
        {"Cancel gives the list the stored icon choice", 1, 1, 1, 0, "--0", wxID_CANCEL, "1 1 1", 1},
        {"clearing both, Matching only, OK", 1, 1, 0, 1, "--1", wxID_OK, "0 0 1", 0},
        {"a ticked box stores 1 whatever was stored", 2, 2, 2, 0, "xx-", wxID_OK, "1 1 2", 1},
        {"a stored filter of 5, OK without a choice", 0, 0, 5, 1, "---", wxID_OK, "0 0 4294967295", 0},
        {"a stored filter of 5, then All", 0, 0, 5, 0, "--0", wxID_OK, "0 0 0", 0},
    };
    CFileListCtrl& list = *MainView().FileList();
    for (const auto& c : cases) {
        StoreOptions(c.suppressIcons, c.longDates, c.filter);
        list.m_bSuppressIcons = c.listBefore;
        wxTEST_DIALOG(RunOptions(), Answer<COptionsDlg>([&](COptionsDlg& dialog) {
                          SetControls(dialog, c.set);
                          return c.end;
                      }));
        EXPECT_EQ(StoredOptions(), c.stored) << c.what;
        EXPECT_EQ(list.m_bSuppressIcons, c.listAfter) << c.what;
    }
    list.m_bSuppressIcons = 0;
    StoreOptions(0, 0, 0);
}

TEST(OptionsDialog, TheFilterShowsInTheStatusBarAtOnceAndInTheRowsAtTheNextComparison) {
    StoreOptions(0, 0, 0);
    TestTree tree;
    tree.file("src/both", 1600000000);
    tree.file("dst/both", 1600000000);
    tree.file("src/only", 1600000000);
    CHeaderView& view = MainView();
    view.SourceBox()->SetValue(wxString::FromUTF8(tree.path("src")));
    view.TargetBox()->SetValue(wxString::FromUTF8(tree.path("dst")));
    view.FileTypesBox()->SetValue("*.*");
    view.RecurseCheck()->SetValue(false);
    SendCommand(ID_FILE_NEW);
    const FileRowStore& rows = view.FileList()->Rows();
    ASSERT_EQ(rows.GetItemCount(), 2);

    wxTEST_DIALOG(RunOptions(), Answer<COptionsDlg>([&](COptionsDlg& dialog) {
                      SetControls(dialog, "--2");
                      return wxID_OK;
                  }));
    wxStatusBar& status = *MainFrame().m_wndStatusBar;
    EXPECT_TRUE(RunEventsUntil([&] { return status.GetStatusText(1) == "UNMATCHED"; }))
        << status.GetStatusText(1);
    EXPECT_EQ(rows.GetItemCount(), 2) << "the rows shown are not filtered afterwards";

    SendCommand(ID_FILE_NEW);
    ASSERT_EQ(rows.GetItemCount(), 1);
    EXPECT_EQ(rows.GetItemData(0)->m_strSourceName.view(), "only");
    StoreOptions(0, 0, 0);
}

// Also run at double scale by the test below.
TEST(OptionsDialog, ShowsItsTextsUncutCentredOnTheMainWindowWithOkAsDefault) {
    if (const char* scale = std::getenv("QUENDRIL_TEST_SCALE")) {
        ASSERT_EQ(MainFrame().GetContentScaleFactor(), std::atof(scale));
    }
    wxTEST_DIALOG(RunOptions(), Answer<COptionsDlg>([&](COptionsDlg& dialog) {
                      EXPECT_EQ(dialog.GetTitle(), "Options");
                      EXPECT_EQ(dialog.GetParent(), &MainFrame());
                      const struct {
                          int id;
                          const char* text;
                      } texts[] = {
                          {wxID_OK, "OK"},
                          {wxID_CANCEL, "Cancel"},
                          {IDC_SUPPRESS_ICONS, "Suppress file icons"},
                          {IDC_LONG_DATES, "Long dates"},
                          {IDC_FILTER_ALL, "All"},
                          {IDC_FILTER_MATCHING, "Matching only"},
                          {IDC_FILTER_UNMATCHED, "Unmatched only"},
                          {IDC_FILTER_GROUP, "Filter Setting"},
                      };
                      for (const auto& t : texts) {
                          wxWindow* control = dialog.FindWindow(t.id);
                          EXPECT_TRUE(control && control->GetLabel() == t.text) << t.text;
                      }
                      EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));

                      // Every shown control is whole inside its parent and overlaps none of its siblings.
                      ExpectControlsWholeAndApart(dialog);

                      ExpectCentredOnMainWindow(dialog, "Options");
                      return wxID_CANCEL;
                  }));
}

TEST(OptionsDialog, ShowsItsTextsUncutAtDoubleScale) {
    // A second test program, with the whole display scaled by two.
    const std::string command =
        "GDK_SCALE=2 QUENDRIL_TEST_SCALE=2 /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=OptionsDialog.ShowsItsTextsUncutCentredOnTheMainWindowWithOkAsDefault > "
        "/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

namespace {

COptionsDlg* ShownOptionsDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = wxDynamicCast(window, COptionsDlg); dialog && dialog->IsShownOnScreen())
            return dialog;
    return nullptr;
}

// Runs the command with the dialog really shown; once it is on screen, the script drives it with keys.
// A dialog the script leaves open is cancelled, so that the test goes on.
void RunOptionsWithKeys(const std::function<void(COptionsDlg&, const std::function<void(int)>&)>& script) {
    bool closedByKeys = true;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(RunEventsUntil([] { return ShownOptionsDialog() != nullptr; }));
        COptionsDlg& dialog = *ShownOptionsDialog();
        wxUIActionSimulator simulator;
        // Without a window manager the keyboard goes to the window under the pointer.
        simulator.MouseMove(dialog.GetScreenRect().GetTopLeft() + wxPoint(4, 4));
        RunEventsFor(std::chrono::milliseconds(50));
        script(dialog, [&](int key) {
            simulator.Char(key);
            RunEventsFor(std::chrono::milliseconds(100));
        });
        // A button pressed with Enter clicks a moment later, as GTK shows it pressed first.
        if (!RunEventsUntil([] { return ShownOptionsDialog() == nullptr; },
                            std::chrono::milliseconds(1000))) {
            closedByKeys = false;
            dialog.EndModal(wxID_CANCEL);
        }
    });
    RunOptions();
    EXPECT_TRUE(closedByKeys) << "the keys left the dialog open";
}

int FocusId() {
    wxWindow* focus = wxWindow::FindFocus();
    return focus ? focus->GetId() : wxID_NONE;
}

} // namespace

TEST(OptionsKeys, TabVisitsOkCancelTheBoxesAndTheFilterGroup) {
    const struct {
        std::uint32_t filter;
        std::vector<int> order; // where the focus is at opening and after each Tab
    } cases[] = {
        {0, {wxID_OK, wxID_CANCEL, IDC_SUPPRESS_ICONS, IDC_LONG_DATES, IDC_FILTER_ALL, wxID_OK}},
        {2, {wxID_OK, wxID_CANCEL, IDC_SUPPRESS_ICONS, IDC_LONG_DATES, IDC_FILTER_UNMATCHED, wxID_OK}},
        // With no button selected, Tab stops at each of them.
        {5,
         {wxID_OK, wxID_CANCEL, IDC_SUPPRESS_ICONS, IDC_LONG_DATES, IDC_FILTER_ALL, IDC_FILTER_MATCHING,
          IDC_FILTER_UNMATCHED, wxID_OK}},
    };
    for (const auto& c : cases) {
        StoreOptions(0, 0, c.filter);
        std::vector<int> order;
        RunOptionsWithKeys([&](COptionsDlg&, const std::function<void(int)>& press) {
            order.push_back(FocusId());
            for (std::size_t tab = 1; tab < c.order.size(); ++tab) {
                press(WXK_TAB);
                order.push_back(FocusId());
            }
            press(WXK_ESCAPE);
        });
        EXPECT_EQ(order, c.order) << "stored filter " << c.filter;
    }
    StoreOptions(0, 0, 0);
}

TEST(OptionsKeys, SpaceTicksArrowsChooseEnterIsOkAndEscapeIsCancel) {
    CFileListCtrl& list = *MainView().FileList();
    const struct {
        const char* what;
        std::vector<int> keys;
        const char* stored;
        std::int32_t list;
    } cases[] = {
        {"Enter",
         {WXK_TAB, WXK_TAB, WXK_SPACE, WXK_TAB, WXK_TAB, WXK_DOWN, WXK_DOWN, WXK_RETURN},
         "1 0 2",
         1},
        {"Escape", {WXK_TAB, WXK_TAB, WXK_SPACE, WXK_TAB, WXK_TAB, WXK_DOWN, WXK_ESCAPE}, "0 0 0", 0},
    };
    for (const auto& c : cases) {
        StoreOptions(0, 0, 0);
        RunOptionsWithKeys([&](COptionsDlg&, const std::function<void(int)>& press) {
            for (int key : c.keys)
                press(key);
        });
        EXPECT_EQ(StoredOptions(), c.stored) << c.what;
        EXPECT_EQ(list.m_bSuppressIcons, c.list) << c.what;
    }
    list.m_bSuppressIcons = 0;
    StoreOptions(0, 0, 0);
}
