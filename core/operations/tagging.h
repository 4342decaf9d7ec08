#pragma once

#include <functional>

class FileRowStore;

// Redraws one row of the file list at once; called after each row whose mark a command writes. May be
// empty where nothing is drawn.
using RedrawRow = std::function<void(int row)>;

// The three tagging commands. Each runs under the busy cursor, walks the rows from the first, writes the
// marks with the tag mask (which clears the row's selection and focus), redraws each written row, and
// recounts the tagged rows at the end.

// Tags every row that requires synchronisation, also those already tagged; other rows are not written.
void TagAllRows(FileRowStore& rows, const RedrawRow& redraw);

// Writes every row: the empty box to rows that require synchronisation, no mark to the rest.
void UntagAllRows(FileRowStore& rows, const RedrawRow& redraw);

// Tags every file row that has a file on one side only; pairs keep their marks, so no tag is removed.
void TagUnmatchedRows(FileRowStore& rows, const RedrawRow& redraw);

// A click in a row's tag area: a row that requires synchronisation goes from tagged to the empty box or
// from any other mark to tagged, and the tagged counter of its direction moves by one; no recount. Other
// rows, and an index that names no row, are left alone. Returns whether the mark changed.
bool ToggleRowTag(FileRowStore& rows, int row);
