#pragma once

#include "ui/view/file_list_accessible.h"

class CFileListCtrl;

// The file list as its accessible table reads it: each cell's text is what the row draws there (a folder
// row shows its two folders in the name columns), but for the mark, which reads as words ("source newer",
// "target only"), and the name of a side without the file, which reads "no file".
class FileListTableSource : public FileTableSource {
public:
    explicit FileListTableSource(CFileListCtrl& list) : m_list(list) {}

    int TableRowCount() const override;
    std::string CellText(int row, int column) const override;
    bool RowTaggable(int row) const override;
    bool RowTagged(int row) const override;
    bool ToggleRowTag(int row) override;
    int CurrentRow() const override;
    int CurrentColumn() const override;
    bool ListHasFocus() const override;
    wxRect CellScreenRect(int row, int column) const override;
    bool CellAtScreenPoint(const wxPoint& point, int& row, int& column) const override;
    void MakeCellCurrent(int row, int column) override;
    void FocusList() override;

private:
    // A cell's rectangle in the rows window's client area, not clipped.
    wxRect CellClientRect(int row, int column) const;

    CFileListCtrl& m_list;
};
