#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxGenericDirCtrl;
class wxKeyEvent;
class wxTreeEvent;

// Lets the user pick a folder in a modal tree of folders, titled as given and opened on the start folder
// (or on the home folder when that is empty or does not exist). A double-click or Enter on a folder
// chooses it at once. True when a folder was chosen; its path is then in chosen.
bool BrowseForFolder(wxWindow* owner, const wxString& startFolder, const wxString& title, wxString& chosen);

// The folder picker that BrowseForFolder shows: a tree of folders with OK and Cancel.
class CBrowseFolderWnd : public wxDialog {
public:
    CBrowseFolderWnd(wxWindow* owner, const wxString& startFolder, const wxString& title);

    wxString ChosenFolder() const;
    wxGenericDirCtrl* Tree() const { return m_pTree; }

private:
    void OnActivated(wxTreeEvent& event);
    void OnKey(wxKeyEvent& event);

    wxGenericDirCtrl* m_pTree;
};
