#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "core/shell/command_ids.h"
#include "core/shell/status_pane_widths.h"
#include "tests/ui/support/gui_test_support.h"
#include "tests/ui/support/toolbar_look.h"
#include "ui/shell/bar_state.h"
#include "ui/shell/main_frame.h"
#include "ui/view/header_view.h"

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

namespace {

wxAuiManager& Bars() {
    return *wxAuiManager::GetManager(&MainFrame());
}

wxAuiPaneInfo& ToolbarPane() {
    return Bars().GetPane("Toolbar");
}

bool MenuItemChecked(int id) {
    wxMenu* menu = nullptr;
    wxMenuItem* item = MainFrame().GetMenuBar()->FindItem(id, &menu);
    menu->UpdateUI(&MainFrame());
    return item->IsChecked();
}

// Puts both bars back as the first run has them: shown, the toolbar docked at the top.
void ResetBars() {
    ToolbarPane().Show().Top();
    Bars().Update();
    MainFrame().m_wndStatusBar->Show();
    MainFrame().SendSizeEvent();
}

const SettingsBeforeStart kHiddenBars("Bars.BarsHiddenAtCloseStartHidden", [] {
    WriteSetting(BarStateSettings::Bars, 1);
    WriteSetting(BarStateSettings::StatusBarVisible, 2);
    WriteSetting(BarStateSettings::Visible, 2);
});

} // namespace

TEST(Bars, BarsHiddenAtCloseStartHidden) {
    if (!StartedWithStoredSettings())
        GTEST_SKIP() << "needs a program of its own that starts on stored settings (ctest runs it so)";
    EXPECT_FALSE(MainFrame().m_wndToolBar->IsShown());
    EXPECT_FALSE(MainFrame().m_wndStatusBar->IsShown());
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_TOOLBAR));
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_STATUS_BAR));
}

TEST(Toolbar, HasNineButtonsAndFourSeparatorsWithTheirTooltips) {
    const struct {
        int id; // 0 for a separator
        const char* tooltip;
    } entries[] = {
        {ID_FILE_NEW, "Compare"},
        {ID_STOP_COMPARE, "STOP"},
        {0, nullptr},
        {ID_SYNCHRONIZE, "Synchronize"},
        {0, nullptr},
        {ID_TAG_ALL, "Tag All Files Requiring Synchronization"},
        {ID_TAG_UNMATCHED, "Tag Unmatched Files"},
        {ID_UNTAG_ALL, "Untag All"},
        {0, nullptr},
        {ID_FILE_PRINT, "Print"},
        {0, nullptr},
        {ID_APP_ABOUT, "About"},
        {ID_CONTEXT_HELP, "Help"},
    };
    wxAuiToolBar& toolbar = *MainFrame().m_wndToolBar;
    ASSERT_EQ(toolbar.GetToolCount(), std::size(entries));
    for (int i = 0; i < static_cast<int>(std::size(entries)); ++i) {
        const wxAuiToolBarItem& item = *toolbar.FindToolByIndex(i);
        if (entries[i].id == 0) {
            EXPECT_EQ(item.GetKind(), wxITEM_SEPARATOR) << "entry " << i + 1;
            continue;
        }
        EXPECT_EQ(item.GetId(), entries[i].id) << "entry " << i + 1;
        EXPECT_EQ(item.GetShortHelp().utf8_string(), entries[i].tooltip) << "entry " << i + 1;
        EXPECT_TRUE(item.GetBitmapBundle().IsOk()) << "entry " << i + 1;
    }
}

TEST(Toolbar, ButtonsFollowTheirRulesOrWhetherSomethingAnswersTheirCommand) {
    const struct {
        int id;
        bool enabled;
    } cases[] = {
        {ID_FILE_NEW, true},  {ID_STOP_COMPARE, false}, {ID_SYNCHRONIZE, false},  {ID_FILE_PRINT, false},
        {ID_APP_ABOUT, true}, {ID_CONTEXT_HELP, true},  {ID_TAG_UNMATCHED, true}, // no rule: the view answers
                                                                                  // it
    };
    wxAuiToolBar& toolbar = *MainFrame().m_wndToolBar;
    // The buttons are updated when the program is idle; a changed flag shows there.
    SetViewFlag(&CommandFlags::m_bCanStop, 1);
    ASSERT_TRUE(RunEventsUntil([&] { return toolbar.GetToolEnabled(ID_STOP_COMPARE); }));
    SetViewFlag(&CommandFlags::m_bCanStop, 0);
    ASSERT_TRUE(RunEventsUntil([&] { return !toolbar.GetToolEnabled(ID_STOP_COMPARE); }));
    for (const auto& c : cases)
        EXPECT_EQ(toolbar.GetToolEnabled(c.id), c.enabled) << "command " << c.id;
    // The menu item of a command without a rule keeps its initial state, whatever the button shows.
    EXPECT_TRUE(MenuItemEnabled(ID_TAG_UNMATCHED));
}

TEST(Bars, TheViewMenuShowsAndHidesEachBarWithItsCheckMark) {
    wxWindow& toolbar = *MainFrame().m_wndToolBar;
    wxWindow& status = *MainFrame().m_wndStatusBar;
    // Without a stored state both bars show and the toolbar is docked at the top.
    EXPECT_EQ(ToolbarPane().dock_direction, wxAUI_DOCK_TOP);
    EXPECT_TRUE(toolbar.IsShown());
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(status.IsShown());
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_STATUS_BAR));

    SendCommand(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(toolbar.IsShown());
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(status.IsShown());
    SendCommand(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(status.IsShown());
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_STATUS_BAR));

    SendCommand(ID_VIEW_TOOLBAR);
    SendCommand(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(toolbar.IsShown());
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(status.IsShown());
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_STATUS_BAR));
}

TEST(Bars, SavedStateComesBackDockedVisibleOrHidden) {
    CMainFrame& frame = MainFrame();
    const struct {
        const char* what;
        int direction;
        bool toolbarShown;
        bool statusShown;
    } cases[] = {
        {"docked on the left, status bar hidden", wxAUI_DOCK_LEFT, true, false},
        {"toolbar hidden", wxAUI_DOCK_TOP, false, true},
        {"docked at the bottom", wxAUI_DOCK_BOTTOM, true, true},
    };
    for (const auto& c : cases) {
        ToolbarPane().Direction(c.direction).Show(c.toolbarShown);
        Bars().Update();
        frame.m_wndStatusBar->Show(c.statusShown);
        SaveBarState(frame, Bars());
        {
            CRegistryKey summary(SettingsKeys::ToolbarSummary);
            EXPECT_EQ(summary.ReadDword(BarStateSettings::Bars.name), 1u) << c.what;
            EXPECT_EQ(summary.ReadDword(BarStateSettings::StatusBarVisible.name), c.statusShown ? 1u : 2u)
                << c.what;
            CRegistryKey bar(SettingsKeys::ToolbarBar0);
            EXPECT_EQ(bar.ReadDword(BarStateSettings::Visible.name), c.toolbarShown ? 1u : 2u) << c.what;
        }

        ResetBars();
        frame.LoadBars();
        EXPECT_EQ(ToolbarPane().dock_direction, c.direction) << c.what;
        EXPECT_EQ(ToolbarPane().IsShown(), c.toolbarShown) << c.what;
        EXPECT_EQ(frame.m_wndToolBar->IsShown(), c.toolbarShown) << c.what;
        EXPECT_EQ(frame.m_wndStatusBar->IsShown(), c.statusShown) << c.what;
    }
    ResetBars();
}

TEST(StatusBar, StartsWithThePaneTextsAndStylesOfItsThreePanes) {
    wxStatusBar& status = *MainFrame().m_wndStatusBar;
    ASSERT_EQ(status.GetFieldsCount(), 3);
    // Each text is its words, spaces and a final "x", 81 and 47 characters long in all.
    auto padded = [](std::string words, std::size_t length) {
        return words + std::string(length - words.size() - 1, ' ') + "x";
    };
    EXPECT_EQ(status.GetStatusText(0).utf8_string(), padded("Status line text", 81));
    EXPECT_EQ(status.GetStatusText(2).utf8_string(), padded("Target", 47));
    EXPECT_EQ(status.GetStatusText(1), " ");
    EXPECT_EQ(status.GetStatusStyle(0), wxSB_SUNKEN);
    EXPECT_EQ(status.GetStatusStyle(1), wxSB_RAISED);
    EXPECT_EQ(status.GetStatusStyle(2), wxSB_SUNKEN);
}

TEST(StatusBar, PanesTakeTwoFifthsOneFifthTwoFifthsOnEveryResize) {
    CMainFrame& frame = MainFrame();
    const wxSize before = frame.GetClientSize();
    const struct {
        int clientWidth;
        int widths[3];
    } cases[] = {{1000, {400, 200, 400}}, {999, {399, 199, 399}}, {640, {256, 128, 256}}};
    for (const auto& c : cases) {
        frame.SetClientSize(c.clientWidth, 600);
        ASSERT_TRUE(RunEventsUntil([&] { return frame.GetClientSize().x == c.clientWidth; }));
        for (int pane = 0; pane < 3; ++pane)
            EXPECT_EQ(frame.m_wndStatusBar->GetStatusWidth(pane), c.widths[pane])
                << "width " << c.clientWidth << ", pane " << pane;
    }
    frame.SetClientSize(before);
}

TEST(Toolbar, DisabledButtonsLookDimmed) {
    ASSERT_TRUE(RunEventsUntil([] { return !MainFrame().m_wndToolBar->GetToolEnabled(ID_FILE_PRINT); }));
    ExpectDisabledToolsLookDisabled();
}
