#pragma once

#include <vector>
#include <wx/headerctrl.h>

// The column headings of the file list: five left-aligned columns the user can resize by dragging,
// which cannot be clicked to sort.
class FileListHeader : public wxHeaderCtrl {
public:
    explicit FileListHeader(wxWindow* parent);

    void AppendColumn(const wxString& heading, int width);
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    // The width a column needs to show its whole heading.
    int HeadingWidth(int column) const;

private:
    const wxHeaderColumn& GetColumn(unsigned int index) const override;
    void OnResizing(wxHeaderCtrlEvent& event);

    std::vector<wxHeaderColumnSimple> m_columns;
};
