#pragma once

class wxAuiToolBar;
class wxWindow;

// The main toolbar: thirteen entries, nine buttons with their pictures and tooltips and four separators.
wxAuiToolBar* CreateMainToolbar(wxWindow* parent);

// The commands of the toolbar's buttons, left to right.
inline constexpr int kToolbarButtonCount = 9;
extern const int kToolbarCommands[kToolbarButtonCount];
