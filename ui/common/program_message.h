#pragma once

class wxString;
class wxWindow;

// One of the program's own messages: the text with an OK button, the caption "Quendril" and the
// exclamation icon, over owner. Returns when the user has closed it.
void ShowProgramMessage(const wxString& text, wxWindow* owner);
