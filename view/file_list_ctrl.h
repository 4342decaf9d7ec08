#pragma once

#include "compare/file_row_store.h"

#include <wx/vscroll.h>

class FileListHeader;

// The list of compared files: the column headings over a list that draws the visible rows of the row
// store. Rows are drawn from y = 0 of each visible row, so any row count draws correctly.
class CFileListCtrl : public wxWindow {
public:
    CFileListCtrl(wxWindow* parent, wxWindowID id);

    void InsertColumn(int column, const wxString& heading, int width);
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    FileRowStore& Rows() { return m_rows; }

private:
    FileListHeader* m_pHeader;
    wxVScrolledWindow* m_pRowsWindow;
    FileRowStore m_rows;
};
