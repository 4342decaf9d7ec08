#pragma once

class FileRowStore;

// The row that Next Difference (step 1) or Previous Difference (step -1) moves to from row: the nearest
// row beyond it in that direction that differs, a file row whose mark is not "=" (a newer copy on one
// side, or a file on one side only). From no row (-1) the search starts at the first row going down and
// at the last going up. -1 when no row beyond differs.
int FindDifferentRow(const FileRowStore& rows, int row, int step);
