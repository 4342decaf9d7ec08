#pragma once

#include <wx/string.h>

class wxWindow;

// Lets the user pick a folder in a modal tree of folders, titled as given and opened on the start folder
// (or on the home folder when that is empty or does not exist). A double-click or Enter on a folder
// chooses it at once. True when a folder was chosen; its path is then in chosen.
bool BrowseForFolder(wxWindow* owner, const wxString& startFolder, const wxString& title, wxString& chosen);
