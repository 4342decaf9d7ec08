#include "ui/view/file_list_header.h"

FileListHeader::FileListHeader(wxWindow* parent) : wxHeaderCtrl(parent, wxID_ANY) {
    Bind(wxEVT_HEADER_RESIZING, &FileListHeader::OnResizing, this);
    Bind(wxEVT_HEADER_END_RESIZE, &FileListHeader::OnResizing, this);
}

void FileListHeader::AppendColumn(const wxString& heading, int width) {
    wxHeaderColumnSimple column(heading, width, wxALIGN_LEFT, wxCOL_RESIZABLE);
    column.SetMinWidth(0);
    m_columns.push_back(column);
    SetColumnCount(static_cast<unsigned>(m_columns.size()));
}

int FileListHeader::GetColumnWidth(int column) const {
    return column >= 0 && column < static_cast<int>(m_columns.size()) ? m_columns[column].GetWidth() : 0;
}

void FileListHeader::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        return;
    m_columns[column].SetWidth(width);
    UpdateColumn(static_cast<unsigned>(column));
}

const wxHeaderColumn& FileListHeader::GetColumn(unsigned int index) const {
    return m_columns[index];
}

int FileListHeader::HeadingWidth(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        return 0;
    // The toolkit's heading leaves 6 pixels on either side of its label, and cuts a label that has less.
    constexpr int kLabelRoom = 16;
    return GetTextExtent(m_columns[column].GetTitle()).x + FromDIP(kLabelRoom);
}

void FileListHeader::OnResizing(wxHeaderCtrlEvent& event) {
    SetColumnWidth(event.GetColumn(), event.GetWidth());
    // The list below follows the new widths.
    event.Skip();
}
