#include "core/view/file_row_geometry.h"

FileRowGeometry RowGeometry(int left, int right, const ColumnWidthArray& widths, bool folderRow) {
    const int w0 = widths[0], w1 = widths[1], w2 = widths[2], w3 = widths[3];
    FileRowGeometry geometry;
    geometry.tagIconX = left;
    geometry.fileIconX = left + (folderRow ? 2 : kTagAreaWidth);
    geometry.firstText = {left + 40, right};
    geometry.sourceHighlight = {left + 40, left + w0};
    geometry.sourceDate = {left + w0, right};
    geometry.compareIconX = left + w0 + w1;
    geometry.targetDate = {left + w0 + w1 + w2, right};
    geometry.lastText = {left + w0 + w1 + w2 + w3, right};
    return geometry;
}

int LeftClickSide(int x, const ColumnWidthArray& widths, int currentSide) {
    if (x < widths[0])
        return 1;
    if (x > widths[0] + widths[1] + widths[2] + widths[3])
        return 0;
    return currentSide;
}

int RightClickSide(int x, const ColumnWidthArray& widths) {
    return x > widths[0] + widths[1] + widths[2] + widths[3] ? 0 : 1;
}
