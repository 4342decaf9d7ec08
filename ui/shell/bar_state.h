#pragma once

class wxAuiManager;
class wxFrame;

// Saves and restores where the toolbar is docked and whether the toolbar and the status bar show, under
// the profile name "Window\Toolbar". Without a stored state both bars show and the toolbar is docked at
// the top, as the frame built them.
void SaveBarState(wxFrame& frame, wxAuiManager& bars);
void LoadBarState(wxFrame& frame, wxAuiManager& bars);
