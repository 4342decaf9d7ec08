#include "ui/settings/window_placement.h"

#include "core/settings/window_placement_rules.h"

#include <wx/display.h>
#include <wx/toplevel.h>

namespace {

ScreenRect ToScreenRect(const wxRect& rect) {
    return {rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
}

wxRect ToWxRect(const ScreenRect& rect) {
    return wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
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

void LoadWindowPlacement(wxTopLevelWindow& window, std::string_view keyPath) {
    StoredPlacement stored = ReadStoredPlacement(keyPath);
    if (!HasStoredPlacement(stored))
        return;
    window.SetSize(ToWxRect(stored.normal));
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
    int display = wxDisplay::GetFromWindow(&window);
    wxRect desktop = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    ScreenRect clamped = ClampWindowToDesktop(ToScreenRect(window.GetRect()), ToScreenRect(desktop));
    window.SetSize(ToWxRect(clamped));
}
