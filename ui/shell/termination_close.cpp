#include "ui/shell/termination_close.h"

#include "core/system/termination_signals.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/open_dialogs.h"

#include <glib-unix.h>
#include <wx/app.h>

namespace {

// How often the close is tried again until the window is gone.
constexpr guint kRetryMilliseconds = 50;

// Runs at the signal and then every few milliseconds, wherever the main loop is dispatched (also inside a
// comparison's pump, a request's progress or a dialog's loop), until the main window is gone. Later signals
// change nothing.
gboolean CloseStep(gpointer) {
    auto* frame = wxTheApp ? wxDynamicCast(wxTheApp->GetTopWindow(), CMainFrame) : nullptr;
    if (!frame)
        return G_SOURCE_REMOVE;
    CancelOpenDialogs();
    frame->CloseForSignal();
    return G_SOURCE_CONTINUE;
}

gboolean OnTerminationNotice(gint, GIOCondition, gpointer) {
    g_timeout_add(kRetryMilliseconds, CloseStep, nullptr);
    CloseStep(nullptr);
    return G_SOURCE_REMOVE;
}

} // namespace

void CloseMainWindowOnTerminationSignals() {
    static bool s_bWatching = false;
    if (s_bWatching || !InstallTerminationSignals())
        return;
    s_bWatching = true;
    TrackOpenDialogs();
    g_unix_fd_add(TerminationNoticeFd(), G_IO_IN, OnTerminationNotice, nullptr);
}
