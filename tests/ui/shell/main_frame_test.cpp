#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "core/shell/command_ids.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/shell/main_frame.h"
#include "ui/view/header_view.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

TEST(MainFrame, CaptionNeverShowsADocumentName) {
    EXPECT_EQ(MainFrame().GetTitle(), "Quendril - Compare and Synchronize Folders 1.1 - Interim Release");
}

TEST(MainFrame, MenuItemsKeepTheirStatesOrFollowTheirRules) {
    struct Case {
        int id;
        bool enabled;
    };
    const Case cases[] = {
        {ID_FILE_NEW, true},          {ID_STOP_COMPARE, false},   {ID_SYNCHRONIZE, false},
        {ID_DELETE_TAGGED, false},    {ID_FILE_PRINT, false},     {ID_FILE_PRINT_PREVIEW, false},
        {ID_FILE_PRINT_SETUP, false}, {ID_FILE_MRU_FILE1, false}, {ID_APP_EXIT, true},
        {ID_TAG_UNMATCHED, true},     {ID_TOOLS_OPTIONS, true},   {ID_HELP_INDEX, true},
        {ID_APP_ABOUT, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuItemEnabled(c.id), c.enabled) << "command " << c.id;
    SetViewFlag(&CommandFlags::m_bCanStop, 1);
    EXPECT_TRUE(MenuItemEnabled(ID_STOP_COMPARE));
    SetViewFlag(&CommandFlags::m_bCanStop, 0);
}

// Without a window manager the window is never activated, so the document manager has no current view;
// the idle read-outs must reach the view all the same.
TEST(MainFrame, StatusPanesFollowTheViewOfAWindowNeverActivated) {
    CHeaderView& view = MainView();
    MainFrame().GetDocumentManager()->ActivateView(&view, false);
    MainFrame().m_wndStatusBar->SetStatusText("stale", 0);
    EXPECT_TRUE(RunEventsUntil([] {
        return MainFrame().m_wndStatusBar->GetStatusText(0) == "0 of 0 file(s) selected";
    })) << "pane 0 shows "
        << MainFrame().m_wndStatusBar->GetStatusText(0);
    MainFrame().GetDocumentManager()->ActivateView(&view, true);
}
