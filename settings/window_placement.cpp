#include "settings/window_placement.h"

#include "settings/window_placement_rules.h"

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

void NormalRectTracker::Update(const wxTopLevelWindow& window) {
    if (window.IsIconized()) {
        return;
    }
    wasMaximised = window.IsMaximized();
    if (wasMaximised)
        return;
    ScreenRect rect = ToScreenRect(window.GetRect());
    left = rect.left;
    top = rect.top;
    right = rect.right;
    bottom = rect.bottom;
    m_bKnown = true;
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
        window.Iconize(true);
        break;
    case SHOW_NORMAL:
        break;
    }
}

void SaveWindowPlacement(wxTopLevelWindow& window, std::string_view keyPath,
                         const NormalRectTracker& normal) {
    StoredPlacement placement;
    if (normal.Known())
        placement.normal = {normal.left, normal.top, normal.right, normal.bottom};
    else
        placement.normal = ToScreenRect(window.GetRect());
    if (window.IsIconized()) {
        placement.show = SHOW_MINIMISED;
        placement.flags = normal.wasMaximised ? kPlacementRestoreToMaximised : 0;
    } else {
        placement.show = window.IsMaximized() ? SHOW_MAXIMISED : SHOW_NORMAL;
    }
    WriteStoredPlacement(keyPath, placement);
}

void ClampWindowToDesktop(wxTopLevelWindow& window) {
    if (!ClampsWindowInShowState(window.IsIconized() ? SHOW_MINIMISED : SHOW_NORMAL) || window.IsMaximized())
        return;
    int display = wxDisplay::GetFromWindow(&window);
    wxRect desktop = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    ScreenRect clamped = ClampWindowToDesktop(ToScreenRect(window.GetRect()), ToScreenRect(desktop));
    window.SetSize(ToWxRect(clamped));
}
