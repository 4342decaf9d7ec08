#include "tests/ui/support/gui_test_support.h"

#include "tests/ui/support/program_process.h"
#include "ui/shell/main_frame.h"
#include "ui/view/header_view.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <map>
#include <string>
#include <thread>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

CMainFrame& MainFrame() {
    return *wxDynamicCast(wxTheApp->GetTopWindow(), CMainFrame);
}

CHeaderView& MainView() {
    return *wxDynamicCast(MainFrame().GetDocumentManager()->GetAnyUsableView(), CHeaderView);
}

void SetViewFlag(std::int32_t CommandFlags::*flag, std::int32_t value) {
    CommandFlags flags = MainView().Flags();
    flags.*flag = value;
    MainView().SetFlags(flags);
}

bool RunEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

void CheckFromTheLoop(std::function<bool()> check, int times) {
    MainFrame().CallAfter([check, times] {
        if (!check() && times > 1)
            std::thread([check, times] {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                CheckFromTheLoop(check, times - 1);
            }).detach();
    });
}

void RunEventsFor(std::chrono::milliseconds duration) {
    RunEventsUntil([] { return false; }, duration);
}

void WaitUntilFramed() {
    GdkWindow* window = gtk_widget_get_window(MainFrame().GetHandle());
    if (!window || !UnderWindowManager())
        return;
    auto framed = [window] {
        GdkAtom type = GDK_NONE;
        gint format = 0, length = 0;
        guchar* data = nullptr;
        const bool found = gdk_property_get(window, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                                            gdk_atom_intern_static_string("CARDINAL"), 0, 16, FALSE, &type,
                                            &format, &length, &data);
        g_free(data);
        return found && length > 0;
    };
    RunEventsUntil(framed, std::chrono::seconds(5));
    // The toolkit hears of the frame through the same event.
    RunEventsFor(std::chrono::milliseconds(100));
}

wxImage ScreenImage(const wxRect& screenRect) {
    wxImage image(screenRect.width, screenRect.height);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), screenRect.x, screenRect.y,
                                                   screenRect.width, screenRect.height);
    if (!pixbuf)
        return image;
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < screenRect.height; ++y)
        for (int x = 0; x < screenRect.width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return image;
}

void SendCommand(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(&MainFrame());
    MainFrame().ProcessWindowEvent(command);
}

bool MenuItemEnabled(int id) {
    wxMenuBar* bar = MainFrame().GetMenuBar();
    wxMenu* menu = nullptr;
    wxMenuItem* item = bar->FindItem(id, &menu);
    if (!item)
        return false;
    // What the menu does as it opens: every item's state rule is asked.
    menu->UpdateUI(&MainFrame());
    return item->IsEnabled();
}

void PressKey(int keyCode, int modifiers) {
    wxUIActionSimulator simulator;
    wxRect client = MainFrame().GetClientRect();
    simulator.MouseMove(MainFrame().ClientToScreen(wxPoint(client.width / 2, client.height - 40)));
    RunEventsFor(std::chrono::milliseconds(50));
    simulator.Char(keyCode, modifiers);
    RunEventsFor(std::chrono::milliseconds(150));
}

namespace {

std::map<std::string, void (*)()>& SettingsWriters() {
    static std::map<std::string, void (*)()> writers;
    return writers;
}

bool s_bWroteSettings = false;

} // namespace

bool RunsAlone() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test && ::testing::GTEST_FLAG(filter) == std::string(test->test_suite_name()) + "." + test->name();
}

SettingsBeforeStart::SettingsBeforeStart(const char* testName, void (*write)()) {
    SettingsWriters()[testName] = write;
}

bool WriteSettingsBeforeStart() {
    auto found = SettingsWriters().find(::testing::GTEST_FLAG(filter));
    if (found == SettingsWriters().end())
        return false;
    found->second();
    s_bWroteSettings = true;
    return true;
}

bool StartedWithStoredSettings() {
    return s_bWroteSettings && RunsAlone();
}
