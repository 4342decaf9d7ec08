#include "core/rows/file_row_store.h"

#include <gtest/gtest.h>

namespace {

int AddRow(FileRowStore& rows, std::int32_t direction, int tag, bool folderRow = false) {
    FolderTexts folders = rows.AddFolderTexts("/src", "/dst");
    CFileItem* item = rows.NewFileItem(folders, "a", "a", direction);
    item->m_bFolderRow = folderRow ? 1 : 0;
    int row = rows.InsertRow();
    rows.SetItemData(row, item);
    rows.SetTagMark(row, tag);
    return row;
}

TEST(FileRowStore, RecountTaggedCountsTaggedRowsByDirection) {
    FileRowStore rows;
    for (int i = 0; i < 3; ++i)
        AddRow(rows, DIR_TO_TARGET, TAG_ON);
    AddRow(rows, DIR_TO_SOURCE, TAG_ON);
    AddRow(rows, DIR_TO_SOURCE, TAG_OFF);
    AddRow(rows, DIR_NONE, TAG_NONE);
    rows.MoveTaggedCount(DIR_TO_TARGET, 42);
    rows.RecountTagged();
    EXPECT_EQ(rows.TaggedToTarget(), 3);
    EXPECT_EQ(rows.TaggedToSource(), 1);
}

TEST(FileRowStore, TagWriteClearsSelectionAndFocusAndKeepsOtherBits) {
    FileRowStore rows;
    int row = AddRow(rows, DIR_TO_TARGET, TAG_OFF);
    rows.SetItemState(
        row, LVIS_FOCUSED | LVIS_SELECTED | LVIS_DROPHILITED | LVIS_ACTIVATING | 0x0004 | 0x0F00, 0xFFFF);
    rows.SetTagMark(row, TAG_ON);
    EXPECT_EQ(rows.GetItemState(row, 0xFFFF), 0x2000u | 0x0004u | 0x0F00u);
    EXPECT_TRUE(rows.IsTagged(row));
    rows.SetTagMark(row, TAG_OFF);
    EXPECT_FALSE(rows.IsTagged(row));
    EXPECT_EQ(rows.GetTagMark(row), TAG_OFF);
}

TEST(FileRowStore, RequiresSyncOnlyForFileRowsWithADirection) {
    FileRowStore rows;
    EXPECT_TRUE(rows.RequiresSync(AddRow(rows, DIR_TO_TARGET, TAG_ON)));
    EXPECT_TRUE(rows.RequiresSync(AddRow(rows, DIR_TO_SOURCE, TAG_OFF)));
    EXPECT_FALSE(rows.RequiresSync(AddRow(rows, DIR_NONE, TAG_NONE)));
    EXPECT_FALSE(rows.RequiresSync(AddRow(rows, DIR_TO_TARGET, TAG_NONE, true)));
    EXPECT_FALSE(rows.RequiresSync(rows.InsertRow())) << "a row without a record";
}

// A folder pair's texts are kept as its parent pair's and what follows them; the whole texts read back
// as if each had been stored in full.
TEST(FileRowStore, FolderTextsReadBackWholeThroughTheirParents) {
    FileRowStore rows;
    const FolderTexts top = rows.AddFolderTexts("/", "/mnt/backup");
    const FolderTexts data = rows.AddFolderTexts("data", "/data", top);
    const FolderTexts sibling = rows.AddFolderTexts("etc", "/Etc", top);
    const FolderTexts same = rows.AddFolderTexts("/x", "/x", data);
    const FolderTexts targetOnly = rows.AddFolderTexts("", "/t");
    const FolderTexts below = rows.AddFolderTexts("", "/sub", targetOnly);
    FolderTexts deep = top;
    std::string deepSource = "/", deepTarget = "/mnt/backup";
    for (int level = 0; level < 2000; ++level) {
        const std::string name = "/level" + std::to_string(level);
        deep = rows.AddFolderTexts(name.substr(1), name, deep);
        deepSource += name.substr(1);
        deepTarget += name;
    }
    const struct {
        const FolderTexts& folders;
        std::string source, target;
    } cases[] = {
        {top, "/", "/mnt/backup"},
        {data, "/data", "/mnt/backup/data"},
        {sibling, "/etc", "/mnt/backup/Etc"},
        {same, "/data/x", "/mnt/backup/data/x"},
        {targetOnly, "", "/t"},
        {below, "", "/t/sub"},
        {deep, deepSource, deepTarget},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.target);
        EXPECT_TRUE(test.folders.complete);
        EXPECT_EQ(test.folders.source.str(), test.source);
        EXPECT_EQ(test.folders.target.str(), test.target);
        EXPECT_EQ(test.folders.source.empty(), test.source.empty());
        const CFileItem* item = rows.NewFileItem(test.folders, "f", "f", DIR_NONE);
        EXPECT_EQ(item->m_strSourceFolder.str(), test.source) << "the record keeps the pair's texts";
        EXPECT_EQ(item->m_strTargetFolder.str(), test.target);
    }
    std::string text = "in ";
    same.target.AppendTo(text);
    EXPECT_EQ(text, "in /mnt/backup/data/x") << "appending keeps what was there";
}

TEST(FileRowStore, ManyRowsStayAddressableAndClearReleasesThem) {
    FileRowStore rows;
    for (int i = 0; i < 100'000; ++i) {
        int row = rows.InsertRow();
        ASSERT_EQ(row, i);
        rows.SetItemData(
            row, rows.NewFileItem(rows.AddFolderTexts("s", "t"), std::to_string(i), {}, DIR_TO_TARGET));
        rows.SetMarkText(row, i % 2 ? ">" : "");
    }
    EXPECT_EQ(rows.GetItemData(99'999)->m_strSourceName.view(), "99999");
    EXPECT_EQ(rows.GetMarkText(99'999), ">");
    EXPECT_EQ(rows.GetMarkText(99'998), "");
    rows.CountListedFile(true, false);
    rows.DeleteAllFileItems();
    EXPECT_EQ(rows.GetItemCount(), 0);
    EXPECT_EQ(rows.MemoryUsed(), 0u);
    EXPECT_EQ(rows.SourceFiles(), 1) << "clearing leaves the counters alone";
}

} // namespace
