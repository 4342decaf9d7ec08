#include "core/operations/tagging.h"

#include "core/rows/file_row_store.h"
#include "core/system/busy_cursor.h"

namespace {

void WriteMark(FileRowStore& rows, int row, int tag, const RedrawRow& redraw) {
    rows.SetTagMark(row, tag);
    if (redraw)
        redraw(row);
}

bool HasOneSideOnly(const CFileItem& item) {
    return item.m_strSourceName.empty() || item.m_strTargetName.empty();
}

} // namespace

// The walks read the row count before each step, as the list control would be asked.

void TagAllRows(FileRowStore& rows, const RedrawRow& redraw) {
    CBusyCursor busy;
    for (int row = 0; row < rows.GetItemCount(); ++row)
        if (rows.RequiresSync(row))
            WriteMark(rows, row, TAG_ON, redraw);
    rows.RecountTagged();
}

void UntagAllRows(FileRowStore& rows, const RedrawRow& redraw) {
    CBusyCursor busy;
    rows.ClearTaggedCounts();
    for (int row = 0; row < rows.GetItemCount(); ++row)
        WriteMark(rows, row, rows.RequiresSync(row) ? TAG_OFF : TAG_NONE, redraw);
    rows.RecountTagged();
}

void TagUnmatchedRows(FileRowStore& rows, const RedrawRow& redraw) {
    CBusyCursor busy;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        // A row without a record (one whose insertion did not finish) has nothing to tag.
        const CFileItem* item = rows.GetItemData(row);
        if (item && !item->m_bFolderRow && HasOneSideOnly(*item))
            WriteMark(rows, row, TAG_ON, redraw);
    }
    rows.RecountTagged();
}

bool ToggleRowTag(FileRowStore& rows, int row) {
    if (row < 0 || row >= rows.GetItemCount() || !rows.RequiresSync(row))
        return false;
    const bool tagging = !rows.IsTagged(row);
    const int step = tagging ? 1 : -1;
    rows.MoveTaggedCount(rows.GetItemData(row)->m_nDirection, step);
    rows.SetTagMark(row, tagging ? TAG_ON : TAG_OFF);
    return true;
}
