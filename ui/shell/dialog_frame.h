#pragma once

class wxWindow;

// Gives a dialog the window manager's frame of a dialog: a title bar with a close button and no minimise or
// maximise button (a sizing border only when the dialog can be resized). The toolkit states the dialog's
// window type and decorations but not which of the window manager's functions it offers, which some window
// managers go by, and a dialog of fixed size gets the same smallest and largest size, which the others go
// by. Its accessible object takes the dialog role (the toolkit gives a frame's). Called for each top-level
// window as it is realized; other windows are left as they are.
void UseDialogFrame(wxWindow* window);
