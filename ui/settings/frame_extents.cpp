#include "ui/settings/frame_extents.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <thread>
#include <wx/toplevel.h>

namespace {

// How long the window manager may take to answer; it answers at once when it is running at all.
constexpr std::chrono::milliseconds kAnswerTime{500};

bool ReadExtents(Display* display, Window window, Atom property, FrameExtents& extents) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type, &format,
                                          &count, &after, &data);
    const bool found = status == Success && type == XA_CARDINAL && format == 32 && count == 4;
    if (found) {
        const auto* values = reinterpret_cast<const long*>(data);
        extents = {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                   static_cast<int>(values[3])};
    }
    if (data)
        XFree(data);
    return found;
}

} // namespace

bool RequestFrameExtents(wxTopLevelWindow& window, FrameExtents& extents) {
    GtkWidget* widget = window.GetHandle();
    if (!widget)
        return false;
    gtk_widget_realize(widget);
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return false;
    if (!gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(gdkWindow),
                                             gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
        return false;
    GdkDisplay* gdkDisplay = gdk_window_get_display(gdkWindow);
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    const Window xid = GDK_WINDOW_XID(gdkWindow);
    const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);

    gdk_x11_display_error_trap_push(gdkDisplay);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xid;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(display);
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
    while (!(answered = ReadExtents(display, xid, property, extents)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return answered;
}
