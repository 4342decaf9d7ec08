#pragma once

// The modal dialogs whose loops are running now: the program's own and the toolkit's message boxes, in the
// order they were shown. Only dialogs shown after TrackOpenDialogs are known.
void TrackOpenDialogs();

// Whether some modal dialog's loop is still on the stack (also one just ended, until its loop returns).
bool AnyDialogOpen();

// Ends every open modal dialog as its Cancel would.
void CancelOpenDialogs();
