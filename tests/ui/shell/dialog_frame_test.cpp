#include "core/shell/command_ids.h"
#include "tests/ui/support/gui_test_support.h"
#include "tests/ui/support/program_process.h"
#include "ui/common/question_dialog.h"
#include "ui/fileops/file_operation_progress_wnd.h"
#include "ui/shell/about_dialog.h"
#include "ui/shell/main_frame.h"
#include "ui/view/confirm_delete_dialog.h"
#include "ui/view/confirm_synchronize_dialog.h"
#include "ui/view/folder_browser.h"
#include "ui/view/options_dialog.h"

// Google Test's names first: the X11 headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <vector>
#include <wx/statbmp.h>
#include <wx/timer.h>

namespace {

// A window's property as 32-bit values, empty when it has none.
std::vector<long> Property(GdkWindow* window, const char* name) {
    Display* display = GDK_WINDOW_XDISPLAY(window);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, GDK_WINDOW_XID(window), XInternAtom(display, name, False), 0, 64, False,
                           AnyPropertyType, &actual, &format, &count, &after, &data) == Success &&
        format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data)
        XFree(data);
    return values;
}

bool HasAtom(GdkWindow* window, const std::vector<long>& atoms, const char* name) {
    const Atom wanted = XInternAtom(GDK_WINDOW_XDISPLAY(window), name, False);
    return std::find(atoms.begin(), atoms.end(), static_cast<long>(wanted)) != atoms.end();
}

} // namespace

// The motif hints' flags and functions: bit 0 of the flags says the functions are given; 8 is minimise,
// 16 maximise, 2 resize.
TEST(DialogFrame, EveryDialogIsADialogOfTheMainWindowWithoutMinimiseOrMaximise) {
    const std::vector<std::pair<const char*, std::function<wxDialog*()>>> dialogs = {
        {"About", [] { return new CAboutDlg(&MainFrame()); }},
        {"Options", [] { return new COptionsDlg(&MainFrame()); }},
        {"question",
         [] {
             return new CQuestionDlg(&MainFrame(), wxART_WARNING, "Text", {{wxID_OK, "OK"}}, wxID_OK,
                                     wxID_OK);
         }},
        {"progress", [] { return new CFileOperationProgressWnd(&MainFrame(), FO_COPY); }},
        {"Confirm Synchronize", [] { return new CConfirmSynchronizeDlg(&MainFrame()); }},
        {"Confirm Delete", [] { return new CConfirmDeleteDlg(&MainFrame()); }},
        {"folder browser", [] { return new CBrowseFolderWnd(&MainFrame(), "/", "Title"); }},
    };
    const Window mainWindow = GDK_WINDOW_XID(gtk_widget_get_window(MainFrame().GetHandle()));
    const bool managed = UnderWindowManager();
    for (const auto& [what, make] : dialogs) {
        wxDialog* dialog = make();
        dialog->Show();
        GdkWindow* window = gtk_widget_get_window(dialog->GetHandle());
        ASSERT_NE(window, nullptr) << what;
        EXPECT_EQ(gtk_window_get_type_hint(GTK_WINDOW(dialog->GetHandle())), GDK_WINDOW_TYPE_HINT_DIALOG)
            << what;
        // What the window manager reads: a dialog's window type, and the main window it belongs to.
        const std::vector<long> type = Property(window, "_NET_WM_WINDOW_TYPE");
        EXPECT_TRUE(HasAtom(window, type, "_NET_WM_WINDOW_TYPE_DIALOG")) << what;
        const std::vector<long> owner = Property(window, "WM_TRANSIENT_FOR");
        ASSERT_EQ(owner.size(), 1u) << what;
        EXPECT_EQ(static_cast<Window>(owner[0]), mainWindow) << what;
        const std::vector<long> motif = Property(window, "_MOTIF_WM_HINTS");
        ASSERT_GE(motif.size(), 2u) << what;
        EXPECT_TRUE(motif[0] & 1) << what;
        // The folder browser alone can be resized.
        const bool resizable = dialog->HasFlag(wxRESIZE_BORDER);
        EXPECT_EQ(motif[1] & (1 | 2 | 8 | 16), resizable ? 2 : 0) << what << ": functions " << motif[1];
        if (managed) {
            // What the window manager lets the user do with the window.
            std::vector<long> actions;
            EXPECT_TRUE(RunEventsUntil([&] {
                actions = Property(window, "_NET_WM_ALLOWED_ACTIONS");
                return !actions.empty();
            })) << what;
            EXPECT_TRUE(HasAtom(window, actions, "_NET_WM_ACTION_CLOSE")) << what;
            // A window manager may offer to maximise what can be resized (openbox does, whatever the hints).
            if (!resizable) {
                EXPECT_FALSE(HasAtom(window, actions, "_NET_WM_ACTION_MAXIMIZE_HORZ")) << what;
            }
            EXPECT_EQ(HasAtom(window, actions, "_NET_WM_ACTION_RESIZE"), resizable) << what;
        }
        dialog->Destroy();
        RunEventsFor(std::chrono::milliseconds(20));
    }
}

// Ctrl+O's folder browser is given no owner; while it is up it still belongs to the main window.
TEST(DialogFrame, TheFolderBrowserWithoutAnOwnerBelongsToTheMainWindow) {
    const Window mainWindow = GDK_WINDOW_XID(gtk_widget_get_window(MainFrame().GetHandle()));
    std::vector<long> type, owner;
    bool seen = false;
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* browser = wxDynamicCast(top, CBrowseFolderWnd); browser && browser->IsShown()) {
                GdkWindow* window = gtk_widget_get_window(browser->GetHandle());
                type = Property(window, "_NET_WM_WINDOW_TYPE");
                owner = Property(window, "WM_TRANSIENT_FOR");
                seen = HasAtom(window, type, "_NET_WM_WINDOW_TYPE_DIALOG");
                browser->EndModal(wxID_CANCEL);
                look.Stop();
            }
    });
    look.Start(100);
    SendCommand(ID_FILE_OPEN);
    look.Stop();
    EXPECT_TRUE(seen) << "no dialog's window type";
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(static_cast<Window>(owner[0]), mainWindow);
}

// Every kind of box the program asks its questions and gives its messages with shows its icon.
TEST(DialogFrame, EveryMessageBoxShowsItsIcon) {
    for (const wxArtID icon : {wxART_WARNING, wxART_QUESTION, wxART_ERROR}) {
        CQuestionDlg box(&MainFrame(), icon, "Text", {{wxID_OK, "OK"}}, wxID_OK, wxID_OK);
        box.Show();
        RunEventsFor(std::chrono::milliseconds(50));
        wxStaticBitmap* shown = nullptr;
        for (wxWindow* child : box.GetChildren())
            if (auto* picture = wxDynamicCast(child, wxStaticBitmap))
                shown = picture;
        ASSERT_NE(shown, nullptr) << icon;
        EXPECT_TRUE(shown->GetBitmap().IsOk()) << icon;
        EXPECT_GE(shown->GetSize().x, 16) << icon;
        EXPECT_TRUE(shown->IsShown()) << icon;
        box.Hide();
    }
}
