#pragma once

// Helpers for the tests of the comparison in the window and of the file list: running Compare Folders on
// a test tree, finding rows, and points of the rows window to hand to the list's mouse handlers.

#include "core/rows/file_row_store.h"
#include "core/shell/command_ids.h"
#include "tests/support/test_tree.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/settings/history_combo.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include <string>
#include <wx/checkbox.h>
#include <wx/headerctrl.h>
#include <wx/vscroll.h>

inline CFileListCtrl& FileList() {
    return *MainView().FileList();
}

inline FileRowStore& ListRows() {
    return FileList().Rows();
}

// The file list's column headings.
inline wxHeaderCtrl* ListHeadings() {
    for (wxWindow* child : FileList().GetChildren())
        if (auto* header = dynamic_cast<wxHeaderCtrl*>(child))
            return header;
    return nullptr;
}

// The columns at their first-start widths: 150, 120, 20, 120, 150.
inline void UseDefaultColumnWidths() {
    const int widths[] = {150, 120, 20, 120, 150};
    for (int column = 0; column < 5; ++column)
        FileList().SetColumnWidth(column, widths[column]);
}

// Compare Folders as the user gives it: the texts in the three boxes, the check box set, the command sent.
// The run is over when this returns.
inline void CompareFolders(const std::string& source, const std::string& target, bool recurse = false,
                           const std::string& filter = "*.*") {
    CHeaderView& view = MainView();
    view.SourceBox()->SetValue(wxString::FromUTF8(source));
    view.TargetBox()->SetValue(wxString::FromUTF8(target));
    view.FileTypesBox()->SetValue(wxString::FromUTF8(filter));
    view.RecurseCheck()->SetValue(recurse);
    SendCommand(ID_FILE_NEW);
}

// The tree's "src" and "dst" folders compared.
inline void CompareTree(const TestTree& tree, bool recurse = false) {
    CompareFolders(tree.path("src"), tree.path("dst"), recurse);
}

// A tree with every kind of row: the same file, a newer copy on each side, a file on one side only, and a
// sub-folder pair whose file differs (compared only with "Recurse sub-folders").
inline void MakeEveryKindOfRow(TestTree& tree) {
    tree.file("src/same.txt", 1600000000);
    tree.file("dst/same.txt", 1600000000);
    tree.file("src/newer here.txt", 1600000100);
    tree.file("dst/newer here.txt", 1600000000);
    tree.file("src/newer there.txt", 1600000000);
    tree.file("dst/newer there.txt", 1600000100);
    tree.file("src/only source.txt", 1600000000);
    tree.file("dst/only target.txt", 1600000000);
    tree.file("src/sub/inner.txt", 1600000000);
    tree.file("dst/sub/inner.txt", 1600000200);
}

// The file row with these names (empty for a side without the file), or -1.
inline int FindRow(const std::string& sourceName, const std::string& targetName) {
    const FileRowStore& rows = ListRows();
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        const CFileItem* item = rows.GetItemData(row);
        if (item && !item->m_bFolderRow && item->m_strSourceName.view() == sourceName &&
            item->m_strTargetName.view() == targetName)
            return row;
    }
    return -1;
}

// The first folder row, or -1.
inline int FindFolderRow() {
    const FileRowStore& rows = ListRows();
    for (int row = 0; row < rows.GetItemCount(); ++row)
        if (const CFileItem* item = rows.GetItemData(row); item && item->m_bFolderRow)
            return row;
    return -1;
}

// The point of the rows window at client x in the middle of a shown row.
inline wxPoint RowPoint(int row, int x) {
    const int first = static_cast<int>(FileList().RowsWindow().GetVisibleRowsBegin());
    return wxPoint(x, (row - first) * FileList().RowHeight() + FileList().RowHeight() / 2);
}
