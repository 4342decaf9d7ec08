#include "tests/ui/support/compare_fixture.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

// The popup grabs the pointer and the keyboard while it is open, so this suite runs while no other test
// has a window, as the suites that press keys do.
TEST(FileListPopupKeys, ThePopupOpensToTheLeftOfThePointer) {
    wxVScrolledWindow& rows = FileList().RowsWindow();
    const wxPoint pointer = rows.ClientToScreen(wxPoint(400, 30));
    wxUIActionSimulator().MouseMove(pointer);
    ASSERT_TRUE(RunEventsUntil([&] { return wxGetMousePosition() == pointer; }));

    wxMenu* shown = nullptr;
    auto onOpen = [&](wxMenuEvent& event) {
        shown = event.GetMenu();
        event.Skip();
    };
    rows.Bind(wxEVT_MENU_OPEN, onOpen);
    wxRect placed;
    int items = 0, enabled = 0;
    wxTimer close;
    close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!shown || !gtk_widget_get_mapped(shown->m_menu))
            return;
        GtkWidget* top = gtk_widget_get_toplevel(shown->m_menu);
        gdk_window_get_origin(gtk_widget_get_window(top), &placed.x, &placed.y);
        placed.width = gtk_widget_get_allocated_width(top);
        placed.height = gtk_widget_get_allocated_height(top);
        for (wxMenuItem* item : shown->GetMenuItems()) {
            ++items;
            enabled += item->IsEnabled();
        }
        gtk_menu_shell_cancel(GTK_MENU_SHELL(shown->m_menu));
        close.Stop();
    });
    close.Start(100);
    FileList().OnRButtonUp();
    close.Stop();
    rows.Unbind(wxEVT_MENU_OPEN, onOpen);

    ASSERT_GT(placed.width, 0) << "the popup did not open";
    EXPECT_EQ(items, 3);
    EXPECT_EQ(enabled, 0);
    EXPECT_NEAR(placed.GetRight() + 1, pointer.x, 2) << "the popup's right edge is not at the pointer";
    EXPECT_NEAR(placed.y, pointer.y, 2) << "the popup's top is not at the pointer";
}
