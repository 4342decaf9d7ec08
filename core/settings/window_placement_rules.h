#pragma once

#include <cstdint>
#include <string_view>

// The toolkit-free halves of saving and restoring the main window's placement: the stored record, its
// reading and writing under the Window group, and the arithmetic that pulls a window inside the desktop.

// Show states as the placement record holds them.
enum PlacementShowState : std::uint32_t { SHOW_NORMAL = 1, SHOW_MINIMISED = 2, SHOW_MAXIMISED = 3 };

// Placement flag: the window goes back to maximised when it is restored from minimised.
inline constexpr std::uint32_t kPlacementRestoreToMaximised = 2;

// A rectangle by its edges, in screen pixels; right and bottom lie just outside it.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The six stored values: the window's normal (restored) rectangle, its show state and its flags.
struct StoredPlacement {
    ScreenRect normal;
    std::uint32_t show = 0;
    std::uint32_t flags = 0;
    bool operator==(const StoredPlacement&) const = default;
};

// Reads "top", "right", "left", "bottom", "show" and "flags" from the key; absent values read as 0 and the
// edges come back signed.
StoredPlacement ReadStoredPlacement(std::string_view keyPath);
// Writes the six values in the same order, negative edges as their 32-bit two's complement.
void WriteStoredPlacement(std::string_view keyPath, const StoredPlacement& placement);

// A stored placement is applied only when at least one edge is non-zero; all zeros means nothing was stored.
bool HasStoredPlacement(const StoredPlacement& placement);

// The show state to open the window in: a stored state outside 1 to 3 (which the program never writes, and
// 0 would hide the window) opens it normal.
PlacementShowState ShowStateToApply(std::uint32_t storedShow);

// Where the window goes so that it lies within the desktop work area: on each axis, horizontal first, a
// window past the far edge is moved back by its overflow, then one past the near edge is cut there (so a
// window larger than the desktop ends up exactly as large as it). Safe for any int edges.
ScreenRect ClampWindowToDesktop(const ScreenRect& window, const ScreenRect& desktop);

// Whether the clamp runs for a window in this show state. A minimised window's rectangle is the platform's
// stand-in for the icon, not a place the user chose, so it is left alone.
bool ClampsWindowInShowState(PlacementShowState state);

// Follows the window's normal rectangle through every move and resize, since the toolkit reports only the
// current rectangle, which while the window is maximised or minimised is not the one to store.
class NormalRectTracker {
public:
    void Track(const ScreenRect& current, PlacementShowState state);
    // What to store when the window closes with this rectangle in this state: the last normal rectangle
    // (the current one if the window never was normal), the state, and whether a minimised window goes
    // back to maximised.
    StoredPlacement PlacementToSave(const ScreenRect& current, PlacementShowState state) const;

private:
    ScreenRect m_normal;
    bool m_bKnown = false;
    bool m_bMaximised = false; // the state before a minimise
};
