#pragma once

class wxWindow;

// The program's own window for its help page, for a desktop where no program opens web pages: the same page,
// drawn by the toolkit's HTML window. One window at a time; asked again, it comes to the front. Where the
// page itself cannot be read, a message says so.
void ShowHelpWindow(wxWindow* parent);

// The help window when one is open, else none.
wxWindow* OpenHelpWindow();
