#include "ui/view/folder_browser.h"

#include "ui/view/folder_tree_accessible.h"

#include <vector>
#include <wx/dirctrl.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

CBrowseFolderWnd::CBrowseFolderWnd(wxWindow* owner, const wxString& startFolder, const wxString& title)
    : wxDialog(owner, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    wxString start =
        !startFolder.empty() && wxFileName::DirExists(startFolder) ? startFolder : wxFileName::GetHomeDir();
    m_pTree = new wxGenericDirCtrl(this, wxID_ANY, start, wxDefaultPosition, FromDIP(wxSize(360, 420)),
                                   wxDIRCTRL_DIR_ONLY | wxDIRCTRL_3D_INTERNAL);
    m_pTree->SetPath(start);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pTree, 1, wxEXPAND | wxALL, FromDIP(8));
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
               FromDIP(8));
    SetSizerAndFit(sizer);
    m_pTree->GetTreeCtrl()->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CBrowseFolderWnd::OnActivated, this);
    MakeFolderTreeAccessible(*m_pTree->GetTreeCtrl());
    // The picker opens with the keyboard on the start folder in the tree, not on the tree's frame.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        m_pTree->GetTreeCtrl()->SetFocus();
    });
    // The toolkit's own order leaves the tree out once the keyboard is on the buttons (its frame takes no
    // focus of its own): Tab and Shift+Tab go round the tree and the buttons here.
    Bind(wxEVT_CHAR_HOOK, &CBrowseFolderWnd::OnKey, this);
    CentreOnParent();
}

void CBrowseFolderWnd::OnKey(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_TAB || event.HasModifiers()) {
        event.Skip();
        return;
    }
    std::vector<wxWindow*> order{m_pTree->GetTreeCtrl()};
    for (int id : {wxID_OK, wxID_CANCEL})
        if (wxWindow* button = FindWindow(id); button && button->IsEnabled() && button->IsShown())
            order.push_back(button);
    wxWindow* focus = FindFocus();
    size_t at = 0;
    while (at < order.size() && order[at] != focus)
        ++at;
    if (at == order.size())
        at = 0;
    const size_t next = event.ShiftDown() ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
    order[next]->SetFocusFromKbd();
}

wxString CBrowseFolderWnd::ChosenFolder() const {
    return m_pTree->GetPath();
}

// A double-click or Enter on a folder chooses it, as OK does.
void CBrowseFolderWnd::OnActivated(wxTreeEvent& event) {
    wxTreeItemId item = event.GetItem();
    if (!item.IsOk() || m_pTree->GetPath(item).empty())
        return;
    m_pTree->GetTreeCtrl()->SelectItem(item);
    SetReturnCode(wxID_OK);
    if (IsModal())
        EndModal(wxID_OK);
}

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
