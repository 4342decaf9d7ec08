#pragma once

class wxWindow;

// The program's own window for its help page, for a desktop where no program opens web pages: the page's
// text in a read-only text view that a screen reader reads, headings, strong texts and links marked by
// their looks, centred on the parent; Escape closes it. One window at a time; asked again, it comes to the
// front. Where the page itself cannot be read, a message says so.
void ShowHelpWindow(wxWindow* parent);

// The help window when one is open, else none.
wxWindow* OpenHelpWindow();
