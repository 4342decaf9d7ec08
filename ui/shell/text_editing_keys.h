#pragma once

class wxKeyEvent;
class wxWindow;

// The standard text-editing keys (Ctrl+C and Ctrl+Insert copy, Ctrl+X and Shift+Delete cut, Ctrl+V and
// Shift+Insert paste, Ctrl+A selects all) act on a focused text box, before the frame's accelerator table
// takes them for its commands, which keep those keys everywhere else. A paste goes through the box's own
// paste, so the box handles the pasted text as any other. True when the key was used so.
bool EditFocusedTextBox(wxWindow* focus, const wxKeyEvent& key);
