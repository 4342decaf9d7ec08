#include "ui/settings/window_placement.h"

#include "core/settings/window_placement_rules.h"
#include "ui/settings/frame_extents.h"

#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/toplevel.h>

namespace {

ScreenRect ToScreenRect(const wxRect& rect) {
    return {rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
}

wxRect ToWxRect(const ScreenRect& rect) {
    return wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The work area of the display that holds the point, or of the first display.
ScreenRect WorkAreaAt(const wxPoint& point) {
    const int display = wxDisplay::GetFromPoint(point);
    return ToScreenRect(
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea());
}

// Gives the window this outer rectangle, its window manager's frame included. A window that has not been
// shown yet does not know its frame: the toolkit takes the size for the inside and adds the frame once the
// window is up, so the window manager is asked for the frame beforehand and the size is made smaller by it.
void SetOuterRect(wxTopLevelWindow& window, const ScreenRect& outer) {
    wxRect rect = ToWxRect(outer);
    FrameExtents frame;
    if (!window.IsShown() && RequestFrameExtents(window, frame)) {
        // What the toolkit already counts as frame: its outer size less the inside it gives the window.
        int insideWidth = 0, insideHeight = 0;
        gtk_window_get_size(GTK_WINDOW(window.GetHandle()), &insideWidth, &insideHeight);
        const wxSize counted = window.GetSize() - wxSize(insideWidth, insideHeight);
        rect.width -= frame.left + frame.right - counted.x;
        rect.height -= frame.top + frame.bottom - counted.y;
    }
    window.SetSize(rect);
}

void ApplyShowState(wxTopLevelWindow& window, const StoredPlacement& stored) {
    switch (ShowStateToApply(stored.show)) {
    case SHOW_MAXIMISED:
        window.Maximize(true);
        break;
    case SHOW_MINIMISED:
        // Restoring it then brings back the state it had before it was minimised.
        if (stored.flags & kPlacementRestoreToMaximised)
            window.Maximize(true);
        window.Iconize(true);
        break;
    case SHOW_NORMAL:
        break;
    }
}

} // namespace

PlacementShowState ShowStateOf(const wxTopLevelWindow& window) {
    if (window.IsIconized())
        return SHOW_MINIMISED;
    return window.IsMaximized() ? SHOW_MAXIMISED : SHOW_NORMAL;
}

void TrackNormalRect(NormalRectTracker& tracker, const wxTopLevelWindow& window) {
    tracker.Track(ToScreenRect(window.GetRect()), ShowStateOf(window));
}

bool LoadWindowPlacement(wxTopLevelWindow& window, std::string_view keyPath) {
    StoredPlacement stored = ReadStoredPlacement(keyPath);
    if (!HasStoredPlacement(stored))
        return false;
    // The normal rectangle is pulled inside the desktop before it is applied, so that it is also the one
    // a maximised or minimised window is restored to.
    const ScreenRect& normal = stored.normal;
    const wxPoint centre((normal.left + normal.right) / 2, (normal.top + normal.bottom) / 2);
    SetOuterRect(window, ClampWindowToDesktop(normal, WorkAreaAt(centre)));
    // A window that is maximised before it is first shown is restored by the window manager to the
    // toolkit's default size, not to its own: it is first shown with its normal rectangle and then takes
    // its state.
    if (window.IsShown())
        ApplyShowState(window, stored);
    else
        window.CallAfter([&window, stored] { ApplyShowState(window, stored); });
    return true;
}

void SaveWindowPlacement(wxTopLevelWindow& window, std::string_view keyPath,
                         const NormalRectTracker& normal) {
    WriteStoredPlacement(keyPath,
                         normal.PlacementToSave(ToScreenRect(window.GetRect()), ShowStateOf(window)));
}

void ClampWindowToDesktop(wxTopLevelWindow& window) {
    // A maximised window already fills the work area.
    PlacementShowState state = ShowStateOf(window);
    if (!ClampsWindowInShowState(state) || state == SHOW_MAXIMISED)
        return;
    const wxRect current = window.GetRect();
    const ScreenRect clamped = ClampWindowToDesktop(
        ToScreenRect(current), WorkAreaAt(current.GetPosition() + current.GetSize() / 2));
    if (clamped != ToScreenRect(current))
        window.SetSize(ToWxRect(clamped));
}
