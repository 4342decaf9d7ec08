#include "ui/view/file_list_table_source.h"

#include "core/operations/tagging.h"
#include "ui/common/shown_text.h"
#include "ui/view/file_list_ctrl.h"

#include <wx/intl.h>
#include <wx/vscroll.h>

namespace {

std::string Translated(const char* text) {
    return wxGetTranslation(text).utf8_string();
}

// A file row's mark in words: which copy is newer, or which side alone has the file.
std::string MarkWords(const FileRowStore& rows, int row, const CFileItem& item) {
    if (item.m_bFolderRow)
        return {};
    if (item.m_strTargetName.view().empty())
        return Translated(wxTRANSLATE("source only"));
    if (item.m_strSourceName.view().empty())
        return Translated(wxTRANSLATE("target only"));
    const std::string_view mark = rows.GetMarkText(row);
    if (mark == ">")
        return Translated(wxTRANSLATE("source newer"));
    if (mark == "<")
        return Translated(wxTRANSLATE("target newer"));
    return mark == "=" ? Translated(wxTRANSLATE("same")) : std::string(mark);
}

} // namespace

int FileListTableSource::TableRowCount() const {
    return m_list.Rows().GetItemCount();
}

std::string FileListTableSource::CellText(int row, int column) const {
    const FileRowStore& rows = m_list.Rows();
    const CFileItem* item = row >= 0 && row < rows.GetItemCount() ? rows.GetItemData(row) : nullptr;
    if (!item)
        return {};
    const bool folderRow = item->m_bFolderRow != 0;
    // A screen reader skips an empty cell, so a side without the file says so.
    auto name = [folderRow](std::string_view bytes) {
        return bytes.empty() && !folderRow ? Translated(wxTRANSLATE("no file"))
                                           : std::string(ShownText(bytes).utf8_str());
    };
    switch (column) {
    case 0:
        return name(rows.NameText(*item, true));
    case 1:
        return folderRow ? std::string() : item->SourceDateText();
    case 2:
        return MarkWords(rows, row, *item);
    case 3:
        return folderRow ? std::string() : item->TargetDateText();
    case 4:
        return name(rows.NameText(*item, false));
    default:
        return {};
    }
}

bool FileListTableSource::RowTaggable(int row) const {
    const FileRowStore& rows = m_list.Rows();
    const CFileItem* item = row >= 0 && row < rows.GetItemCount() ? rows.GetItemData(row) : nullptr;
    return item && !item->m_bFolderRow && rows.RequiresSync(row);
}

bool FileListTableSource::RowTagged(int row) const {
    return row >= 0 && row < m_list.Rows().GetItemCount() && m_list.Rows().IsTagged(row);
}

bool FileListTableSource::ToggleRowTag(int row) {
    if (!RowTaggable(row) || !::ToggleRowTag(m_list.Rows(), row))
        return false;
    m_list.RedrawRow(row);
    return true;
}

int FileListTableSource::CurrentRow() const {
    return m_list.m_nCurrentRow < m_list.Rows().GetItemCount() ? m_list.m_nCurrentRow : -1;
}

int FileListTableSource::CurrentColumn() const {
    return m_list.m_bSourceSide ? 0 : FileListAccessible::kColumns - 1;
}

bool FileListTableSource::ListHasFocus() const {
    return m_list.HasFocus();
}

wxRect FileListTableSource::CellClientRect(int row, int column) const {
    const ColumnWidthArray widths = m_list.Widths();
    int left = -m_list.HorizontalOffset();
    for (int c = 0; c < column; ++c)
        left += widths[c];
    const int height = m_list.RowHeight();
    const int first = static_cast<int>(m_list.RowsWindow().GetVisibleRowsBegin());
    return wxRect(left, (row - first) * height, widths[column], height);
}

wxRect FileListTableSource::CellScreenRect(int row, int column) const {
    if (row < 0 || row >= TableRowCount() || column < 0 || column >= FileListAccessible::kColumns ||
        !m_list.IsShownOnScreen())
        return {};
    const wxVScrolledWindow& window = m_list.RowsWindow();
    wxRect shown = CellClientRect(row, column).Intersect(wxRect(window.GetClientSize()));
    if (shown.IsEmpty())
        return {};
    shown.SetPosition(window.ClientToScreen(shown.GetPosition()));
    return shown;
}

bool FileListTableSource::CellAtScreenPoint(const wxPoint& point, int& row, int& column) const {
    const wxVScrolledWindow& window = m_list.RowsWindow();
    const wxPoint client = window.ScreenToClient(point);
    if (!wxRect(window.GetClientSize()).Contains(client))
        return false;
    row = m_list.RowAt(client.y);
    if (row < 0)
        return false;
    for (column = 0; column < FileListAccessible::kColumns; ++column)
        if (CellClientRect(row, column).Contains(client))
            return true;
    return false;
}

void FileListTableSource::MakeCellCurrent(int row, int column) {
    if (row < 0 || row >= TableRowCount())
        return;
    // The middle columns keep the side, as a click on them does.
    const int side = column <= 1 ? 1 : column >= 3 ? 0 : m_list.m_bSourceSide;
    m_list.SetCurrentCell(row, side);
}

void FileListTableSource::FocusList() {
    m_list.SetFocus();
}
