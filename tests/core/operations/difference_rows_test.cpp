#include "core/operations/difference_rows.h"
#include "core/rows/file_row_store.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// One letter per row: 'F' a folder row, '=' a pair of the same second, '>' and '<' pairs with a newer
// copy, 'S' and 'T' a file on one side only, '?' a row without a record.
void Fill(FileRowStore& rows, std::string_view kinds) {
    FolderTexts folders = rows.AddFolderTexts("/src", "/dst");
    for (const char kind : kinds) {
        const int row = rows.InsertRow();
        if (kind == '?')
            continue;
        CFileItem* item = rows.NewFileItem(folders, kind == 'T' ? "" : "a", kind == 'S' ? "" : "a", DIR_NONE);
        item->m_bFolderRow = kind == 'F';
        rows.SetItemData(row, item);
        if (kind == '=' || kind == '<' || kind == '>')
            rows.SetMarkText(row, std::string_view(&kind, 1));
    }
}

TEST(FindDifferentRow, SkipsSameFilesFolderRowsAndRowsWithoutRecordAndStopsAtTheEnds) {
    const struct {
        std::string_view kinds;
        int from;
        int step;
        int found;
    } cases[] = {
        {"", -1, 1, -1},       {"", -1, -1, -1},     {"F==>=<", -1, 1, 3},  {"F==>=<", 3, 1, 5},
        {"F==>=<", 5, 1, -1},  {"F==>=<", 5, -1, 3}, {"F==>=<", 3, -1, -1}, {"F==>=<", -1, -1, 5},
        {"F==>=<", 0, 1, 3},   {"=S=T", 1, 1, 3},    {"=S=T", 3, -1, 1},    {">F?=F=<", 0, 1, 6},
        {">F?=F=<", 6, -1, 0}, {"F===", -1, 1, -1},  {"F===", -1, -1, -1},  {"<>", 7, 1, 0},
    };
    for (const auto& c : cases) {
        FileRowStore rows;
        Fill(rows, c.kinds);
        EXPECT_EQ(FindDifferentRow(rows, c.from, c.step), c.found)
            << c.kinds << " from " << c.from << " step " << c.step;
    }
}

} // namespace
