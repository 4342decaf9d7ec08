#pragma once

#include <array>

// The status bar's three panes, left to right: source, filter, target.
inline constexpr int kStatusPaneCount = 3;

// Pane widths for the frame's client width: two fifths, one fifth, two fifths, each truncated (so a width
// not divisible by 5 leaves a few pixels over at the right). A negative width counts as 0, since the status
// bar reads a negative pane width as a share of the free space.
std::array<int, kStatusPaneCount> StatusPaneWidths(int clientWidth);
