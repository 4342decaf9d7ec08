#include "core/operations/difference_rows.h"

#include "core/rows/file_row_store.h"

int FindDifferentRow(const FileRowStore& rows, int row, int step) {
    const int count = rows.GetItemCount();
    if (row < 0 || row >= count)
        row = step > 0 ? -1 : count;
    for (row += step; row >= 0 && row < count; row += step) {
        const CFileItem* item = rows.GetItemData(row);
        if (item && !item->m_bFolderRow && rows.GetMarkText(row) != "=")
            return row;
    }
    return -1;
}
