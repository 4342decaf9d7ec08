#pragma once

#include "core/rows/file_row_store.h"

#include <cstdint>
#include <vector>

// One row: the folder and name on each side (an empty name for a side without the file), its direction
// and its tag mark.
struct TestRow {
    const char* sourceFolder;
    const char* sourceName;
    const char* targetFolder;
    const char* targetName;
    std::int32_t direction;
    int tag = TAG_ON;
    bool folderRow = false;
};

// Appends the rows as a comparison lists them, without touching the counters.
inline void Fill(FileRowStore& rows, const std::vector<TestRow>& wanted) {
    for (const TestRow& test : wanted) {
        FolderTexts folders = rows.AddFolderTexts(test.sourceFolder, test.targetFolder);
        CFileItem* item = rows.NewFileItem(folders, test.sourceName, test.targetName, test.direction);
        item->m_bFolderRow = test.folderRow ? 1 : 0;
        int row = rows.InsertRow();
        rows.SetItemData(row, item);
        rows.SetTagMark(row, test.tag);
    }
}
