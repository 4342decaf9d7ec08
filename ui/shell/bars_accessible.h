#pragma once

class wxAuiToolBar;
class wxStatusBar;

// The toolbar as a tool bar of push buttons, each named by its tooltip and sensitive while enabled, that
// assistive technologies can press.
void MakeToolbarAccessible(wxAuiToolBar& toolbar);
// The status bar as a status bar of labels, one per pane, each holding the pane's text.
void MakeStatusBarAccessible(wxStatusBar& status);
