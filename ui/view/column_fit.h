#pragma once

class CFileListCtrl;

// The width that a double-click on a column's divider gives the column: room for the widest of what the
// column shows in its rows (the names with the tag box and icon before them, the dates of the rows' style,
// the comparison icon) and never less than its whole heading.
int ColumnWidthToFit(const CFileListCtrl& list, int column);
