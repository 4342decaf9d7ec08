#pragma once

#include <wx/string.h>

class wxWindow;

// Breaks every line of text so that none is wider than width pixels in the window's font: at spaces,
// after a path separator, and inside a run that has neither where that run alone is too wide. No character
// is dropped except the space a line is broken at.
wxString WrapText(const wxString& text, const wxWindow& window, int width);
