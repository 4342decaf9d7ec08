#include "core/view/report_lines.h"

#include "core/rows/file_row_store.h"

#include <algorithm>

ReportLine ReportLineOfRow(const FileRowStore& rows, int row) {
    const CFileItem* item = rows.GetItemData(row);
    if (!item)
        return {};
    if (item->m_bFolderRow)
        return {rows.NameText(*item, true), {}, {}, {}, rows.NameText(*item, false)};
    return {item->SourceNameText(), item->SourceDateText(), std::string(rows.GetMarkText(row)),
            item->TargetDateText(), item->TargetNameText()};
}

int ReportPageCount(int rowCount, int rowsPerPage) {
    if (rowsPerPage < 1)
        rowsPerPage = 1;
    return std::max(1, (rowCount + rowsPerPage - 1) / rowsPerPage);
}

ReportPageRows RowsOnReportPage(int page, int rowCount, int rowsPerPage) {
    if (rowsPerPage < 1)
        rowsPerPage = 1;
    int first = std::clamp((page - 1) * rowsPerPage, 0, rowCount);
    return {first, std::min(rowCount, first + rowsPerPage)};
}
