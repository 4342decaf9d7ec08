#include "tests/ui/support/gui_test_support.h"
#include "tests/ui/support/program_process.h"
#include "ui/common/question_dialog.h"
#include "ui/fileops/file_operation_progress_wnd.h"
#include "ui/shell/about_dialog.h"
#include "ui/shell/main_frame.h"
#include "ui/view/options_dialog.h"

// Google Test's names first: the X11 headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <vector>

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
TEST(DialogFrame, EveryDialogIsADialogWithoutMinimiseMaximiseOrResize) {
    const std::vector<std::pair<const char*, std::function<wxDialog*()>>> dialogs = {
        {"About", [] { return new CAboutDlg(&MainFrame()); }},
        {"Options", [] { return new COptionsDlg(&MainFrame()); }},
        {"question",
         [] {
             return new CQuestionDlg(&MainFrame(), wxART_WARNING, "Text", {{wxID_OK, "OK"}}, wxID_OK,
                                     wxID_OK);
         }},
        {"progress", [] { return new CFileOperationProgressWnd(&MainFrame(), FO_COPY); }},
    };
    const bool managed = UnderWindowManager();
    for (const auto& [what, make] : dialogs) {
        wxDialog* dialog = make();
        dialog->Show();
        GdkWindow* window = gtk_widget_get_window(dialog->GetHandle());
        ASSERT_NE(window, nullptr) << what;
        EXPECT_EQ(gtk_window_get_type_hint(GTK_WINDOW(dialog->GetHandle())), GDK_WINDOW_TYPE_HINT_DIALOG)
            << what;
        const std::vector<long> motif = Property(window, "_MOTIF_WM_HINTS");
        ASSERT_GE(motif.size(), 2u) << what;
        EXPECT_TRUE(motif[0] & 1) << what;
        EXPECT_EQ(motif[1] & (1 | 2 | 8 | 16), 0) << what << ": functions " << motif[1];
        if (managed) {
            // What the window manager lets the user do with the window.
            std::vector<long> actions;
            EXPECT_TRUE(RunEventsUntil([&] {
                actions = Property(window, "_NET_WM_ALLOWED_ACTIONS");
                return !actions.empty();
            })) << what;
            EXPECT_TRUE(HasAtom(window, actions, "_NET_WM_ACTION_CLOSE")) << what;
            EXPECT_FALSE(HasAtom(window, actions, "_NET_WM_ACTION_MAXIMIZE_HORZ")) << what;
            EXPECT_FALSE(HasAtom(window, actions, "_NET_WM_ACTION_RESIZE")) << what;
        }
        dialog->Destroy();
        RunEventsFor(std::chrono::milliseconds(20));
    }
}
