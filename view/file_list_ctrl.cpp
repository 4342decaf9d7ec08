#include "view/file_list_ctrl.h"

#include "view/file_list_header.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

// The rows under the headings; it draws nothing yet.
class FileRowsWindow : public wxVScrolledWindow {
public:
    explicit FileRowsWindow(wxWindow* parent) : wxVScrolledWindow(parent, wxID_ANY) {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
        SetRowCount(0);
    }

private:
    wxCoord OnGetRowHeight(size_t) const override { return FromDIP(18); }
};

} // namespace

CFileListCtrl::CFileListCtrl(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME) {
    m_pHeader = new FileListHeader(this);
    m_pRowsWindow = new FileRowsWindow(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pHeader, 0, wxEXPAND);
    sizer->Add(m_pRowsWindow, 1, wxEXPAND);
    SetSizer(sizer);
}

void CFileListCtrl::InsertColumn(int column, const wxString& heading, int width) {
    if (column == static_cast<int>(m_pHeader->GetColumnCount()))
        m_pHeader->AppendColumn(heading, width);
}

int CFileListCtrl::GetColumnWidth(int column) const {
    return m_pHeader->GetColumnWidth(column);
}

void CFileListCtrl::SetColumnWidth(int column, int width) {
    m_pHeader->SetColumnWidth(column, width);
}
