#include "view/folder_browser.h"

#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

namespace {

// The folder picker: a tree of folders with OK and Cancel.
class CBrowseFolderWnd : public wxDialog {
public:
    CBrowseFolderWnd(wxWindow* owner, const wxString& startFolder, const wxString& title)
        : wxDialog(owner, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
        wxString start = !startFolder.empty() && wxFileName::DirExists(startFolder)
                             ? startFolder
                             : wxFileName::GetHomeDir();
        m_pTree = new wxGenericDirCtrl(this, wxID_ANY, start, wxDefaultPosition, FromDIP(wxSize(360, 420)),
                                       wxDIRCTRL_DIR_ONLY | wxDIRCTRL_3D_INTERNAL);
        m_pTree->SetPath(start);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_pTree, 1, wxEXPAND | wxALL, FromDIP(8));
        sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
                   FromDIP(8));
        SetSizerAndFit(sizer);
        // A double-click or Enter on a folder chooses it, as OK does.
        m_pTree->GetTreeCtrl()->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) {
            if (!m_pTree->GetPath().empty())
                EndModal(wxID_OK);
        });
        CentreOnParent();
    }

    wxString ChosenFolder() const { return m_pTree->GetPath(); }
    wxGenericDirCtrl* Tree() const { return m_pTree; }

private:
    wxGenericDirCtrl* m_pTree;
};

} // namespace

bool BrowseForFolder(wxWindow* owner, const wxString& startFolder, const wxString& title, wxString& chosen) {
    CBrowseFolderWnd browser(owner, startFolder, title);
    if (browser.ShowModal() != wxID_OK)
        return false;
    wxString folder = browser.ChosenFolder();
    if (folder.empty())
        return false;
    chosen = folder;
    return true;
}
