#include "core/settings/window_placement_rules.h"

#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"

#include <algorithm>

namespace {

int ReadEdge(CRegistryKey& key, const NumberSetting& setting) {
    return static_cast<std::int32_t>(key.ReadDword(setting.name));
}

void WriteEdge(CRegistryKey& key, const NumberSetting& setting, int edge) {
    key.WriteDword(setting.name, static_cast<std::uint32_t>(edge));
}

// One axis of the clamp, in 64 bits so that stored extremes cannot overflow. The results lie between the
// original edges and the desktop's, so they fit back into int.
void ClampAxis(int& nearEdge, int& farEdge, int desktopNear, int desktopFar) {
    std::int64_t nearPos = nearEdge;
    std::int64_t farPos = farEdge;
    if (farPos > desktopFar) {
        const std::int64_t overflow = farPos - desktopFar;
        nearPos -= overflow;
        farPos -= overflow;
    }
    nearPos = std::max<std::int64_t>(nearPos, desktopNear);
    nearEdge = static_cast<int>(nearPos);
    farEdge = static_cast<int>(farPos);
}

} // namespace

StoredPlacement ReadStoredPlacement(std::string_view keyPath) {
    CRegistryKey key(keyPath);
    StoredPlacement placement;
    placement.normal.top = ReadEdge(key, WindowSettings::Top);
    placement.normal.right = ReadEdge(key, WindowSettings::Right);
    placement.normal.left = ReadEdge(key, WindowSettings::Left);
    placement.normal.bottom = ReadEdge(key, WindowSettings::Bottom);
    placement.show = key.ReadDword(WindowSettings::Show.name);
    placement.flags = key.ReadDword(WindowSettings::Flags.name);
    return placement;
}

void WriteStoredPlacement(std::string_view keyPath, const StoredPlacement& placement) {
    CRegistryKey key(keyPath);
    WriteEdge(key, WindowSettings::Top, placement.normal.top);
    WriteEdge(key, WindowSettings::Right, placement.normal.right);
    WriteEdge(key, WindowSettings::Left, placement.normal.left);
    WriteEdge(key, WindowSettings::Bottom, placement.normal.bottom);
    key.WriteDword(WindowSettings::Show.name, placement.show);
    key.WriteDword(WindowSettings::Flags.name, placement.flags);
}

bool HasStoredPlacement(const StoredPlacement& placement) {
    const ScreenRect& r = placement.normal;
    return r.top != 0 || r.right != 0 || r.left != 0 || r.bottom != 0;
}

PlacementShowState ShowStateToApply(std::uint32_t storedShow) {
    switch (storedShow) {
    case SHOW_MINIMISED:
        return SHOW_MINIMISED;
    case SHOW_MAXIMISED:
        return SHOW_MAXIMISED;
    default:
        return SHOW_NORMAL;
    }
}

ScreenRect ClampWindowToDesktop(const ScreenRect& window, const ScreenRect& desktop) {
    ScreenRect r = window;
    ClampAxis(r.left, r.right, desktop.left, desktop.right);
    ClampAxis(r.top, r.bottom, desktop.top, desktop.bottom);
    return r;
}

bool ClampsWindowInShowState(PlacementShowState state) {
    return state != SHOW_MINIMISED;
}

void NormalRectTracker::Track(const ScreenRect& current, PlacementShowState state) {
    if (state == SHOW_MINIMISED)
        return;
    m_bMaximised = state == SHOW_MAXIMISED;
    if (m_bMaximised)
        return;
    m_normal = current;
    m_bKnown = true;
}

StoredPlacement NormalRectTracker::PlacementToSave(const ScreenRect& current,
                                                   PlacementShowState state) const {
    StoredPlacement placement;
    placement.normal = m_bKnown ? m_normal : current;
    placement.show = state;
    placement.flags = state == SHOW_MINIMISED && m_bMaximised ? kPlacementRestoreToMaximised : 0;
    return placement;
}
