#pragma once

#include "core/settings/window_placement_rules.h"

#include <string_view>

class wxTopLevelWindow;

// The window's show state as the placement record holds it.
PlacementShowState ShowStateOf(const wxTopLevelWindow& window);
// Feeds the tracker the window's current rectangle and state; the frame calls it on every move and resize.
void TrackNormalRect(NormalRectTracker& tracker, const wxTopLevelWindow& window);

// Applies the stored placement to the window, its normal rectangle pulled inside the desktop first; false
// when none is stored.
bool LoadWindowPlacement(wxTopLevelWindow& window, std::string_view keyPath);
// Writes the window's normal rectangle, its show state and its flags.
void SaveWindowPlacement(wxTopLevelWindow& window, std::string_view keyPath, const NormalRectTracker& normal);
// Moves, and if need be shrinks, the window so that it lies within the desktop's work area; a window
// already inside it is left as it is.
void ClampWindowToDesktop(wxTopLevelWindow& window);
