#pragma once

#include <array>

// Where the parts of one file-list row go, and what a click at a point of a row means, measured from the
// row's left edge L (x) with the widths of columns 0 to 3. No toolkit here: the list control draws and
// hit-tests with these.

struct RowSpan {
    int left = 0;
    int right = 0; // one past the last pixel
    bool operator==(const RowSpan&) const = default;
};

struct FileRowGeometry {
    int tagIconX = 0;        // file rows only
    int fileIconX = 0;       // L + 20 on file rows, L + 2 on folder rows
    RowSpan firstText;       // from L + 40 to the row's right edge
    RowSpan sourceHighlight; // from L + 40 to L + w0
    RowSpan sourceDate;      // from L + w0 to the right edge
    int compareIconX = 0;    // L + w0 + w1
    RowSpan targetDate;      // from L + w0 + w1 + w2 to the right edge
    RowSpan lastText;        // from L + w0 + w1 + w2 + w3 to the right edge; also the target highlight
};

using ColumnWidthArray = std::array<int, 5>;

// The tag area is the strip of a row left of this x.
inline constexpr int kTagAreaWidth = 20;
inline constexpr int kIconSize = 16;

FileRowGeometry RowGeometry(int left, int right, const ColumnWidthArray& widths, bool folderRow);

// The side a left click at x (from the row's left edge, x >= 20) puts the current cell on: 1 source when
// left of column 0's end, 0 target when right of column 3's end, else the side it was.
int LeftClickSide(int x, const ColumnWidthArray& widths, int currentSide);
// A right click picks the target side only right of column 3's end.
int RightClickSide(int x, const ColumnWidthArray& widths);
// A double-click opens a file only right of the tag area.
inline bool DoubleClickOpens(int x) {
    return x > kTagAreaWidth;
}

// Room a date text needs after it in its column, so that it ends clear of the next column's icon or text.
inline constexpr int kDateTextMargin = 6;
// The first width of a date column where none is stored: its default, or what the widest date text of the
// user's locale needs with its margin when that is more.
inline int DateColumnWidthToFit(int defaultWidth, int widestDateText) {
    return widestDateText + kDateTextMargin > defaultWidth ? widestDateText + kDateTextMargin : defaultWidth;
}
