#pragma once

class wxString;
class wxWindow;

// Tells a screen reader to say a text now, as the result of a command: a notification object of the
// window's top-level window takes the text as its name and is shown again, which a screen reader speaks
// whatever has the focus. Nothing is said where no screen reader listens.
void Announce(wxWindow& window, const wxString& text);
