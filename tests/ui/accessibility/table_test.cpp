#include "tests/ui/accessibility/atspi_reader.h"
#include "tests/ui/support/compare_fixture.h"
#include "ui/common/shown_text.h"

#include <gtest/gtest.h>

namespace {

std::string Shown(std::string_view bytes) {
    return std::string(ShownText(bytes).utf8_str());
}

// The mark in words, read from the engine's row.
std::string MarkWords(const FileRowStore& rows, int row) {
    const CFileItem& item = *rows.GetItemData(row);
    if (item.m_bFolderRow)
        return "";
    if (item.m_strTargetName.view().empty())
        return "source only";
    if (item.m_strSourceName.view().empty())
        return "target only";
    const std::string_view mark = rows.GetMarkText(row);
    return mark == "=" ? "same" : mark == ">" ? "source newer" : "target newer";
}

// A side's name as it is read: the name, or "no file" for a side without the file.
std::string NameCell(std::string_view name) {
    return name.empty() ? "no file" : Shown(name);
}

// One table row as the window shows it, in words, with the first cell's check state, read from the
// engine's rows.
std::string ExpectedRow(int row) {
    const FileRowStore& rows = ListRows();
    const CFileItem& item = *rows.GetItemData(row);
    std::string mark = MarkWords(rows, row);
    const char* tag = rows.GetTagMark(row) == TAG_ON    ? "checked"
                      : rows.GetTagMark(row) == TAG_OFF ? "checkable"
                                                        : "";
    if (item.m_bFolderRow)
        return Shown(item.m_strSourceFolder.str()) + " |  | " + mark + " |  | " +
               Shown(item.m_strTargetFolder.str()) + " | " + tag;
    return NameCell(item.m_strSourceName.view()) + " | " + item.SourceDateText() + " | " + mark + " | " +
           item.TargetDateText() + " | " + NameCell(item.m_strTargetName.view()) + " | " + tag;
}

// The table's rows as the reader reads them: the lines after the size and the five headers.
std::vector<std::string> TableRows(AtspiReader& reader) {
    std::vector<std::string> lines = reader.Ask("cells");
    return lines.size() > 6 ? std::vector<std::string>(lines.begin() + 6, lines.end())
                            : std::vector<std::string>{};
}

std::vector<std::string> ExpectedRows() {
    std::vector<std::string> rows;
    for (int row = 0; row < ListRows().GetItemCount(); ++row)
        rows.push_back(ExpectedRow(row));
    return rows;
}

bool HasEvent(const std::vector<std::string>& events, const std::string& start) {
    if (!FindLine(events, start).empty())
        return true;
    std::string seen;
    for (const std::string& event : events)
        seen += "\n  " + event;
    ADD_FAILURE() << "no event " << start << "; seen:" << seen;
    return false;
}

} // namespace

TEST(AccessibleTable, ReadsEveryRowAsTheWindowDrawsItAndIsToldOfNewRows) {
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    // A screen reader has looked at the window before the comparison.
    reader.Ask("tree");
    TestTree tree;
    MakeEveryKindOfRow(tree);
    CompareTree(tree, true);
    const int count = ListRows().GetItemCount();
    // Two folder rows (the top pair and "sub"), five files at the top and one inside.
    ASSERT_EQ(count, 8);

    const std::vector<std::string> lines = reader.Ask("cells");
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "rows 8 columns 5");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 6),
              (std::vector<std::string>{"header 0 | Source name | Source file name",
                                        "header 1 | Source modified | Source modified",
                                        "header 2 | Comparison | Comparison of source and target",
                                        "header 3 | Target modified | Target modified",
                                        "header 4 | Target name | Target file name"}));
    EXPECT_EQ(TableRows(reader), ExpectedRows());

    // What each kind of row says, in the words a listener hears.
    const CFileItem& newer = *ListRows().GetItemData(FindRow("newer here.txt", "newer here.txt"));
    const std::vector<std::string> rows = TableRows(reader);
    auto has = [&](const std::string& row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
    EXPECT_TRUE(has("newer here.txt | " + newer.SourceDateText() + " | source newer | " +
                    newer.TargetDateText() + " | newer here.txt | checked"));
    EXPECT_TRUE(FindLine(rows, "same.txt | ").find(" | same | ") != std::string::npos);
    EXPECT_TRUE(FindLine(rows, "newer there.txt | ").find(" | target newer | ") != std::string::npos);
    const CFileItem& sourceOnly = *ListRows().GetItemData(FindRow("only source.txt", ""));
    const CFileItem& targetOnly = *ListRows().GetItemData(FindRow("", "only target.txt"));
    EXPECT_TRUE(
        has("only source.txt | " + sourceOnly.SourceDateText() + " | source only |  | no file | checked"));
    EXPECT_TRUE(
        has("no file |  | target only | " + targetOnly.TargetDateText() + " | only target.txt | checked"));
    EXPECT_TRUE(has(tree.path("src/sub") + " |  |  |  | " + tree.path("dst/sub") + " | "))
        << "a folder row names its two folders";

    const std::vector<std::string> events = reader.Ask("events");
    EXPECT_TRUE(HasEvent(events, "object:row-inserted | 0 | ")) << "the first rows were announced";
    int announced = 0;
    for (const std::string& event : events)
        if (event.rfind("object:row-inserted", 0) == 0)
            announced += std::stoi(Fields(event)[2]);
    EXPECT_EQ(announced, count);

    // A new comparison clears the list: the rows go, and the new ones come.
    CompareTree(tree, false);
    const std::vector<std::string> again = reader.Ask("events");
    EXPECT_TRUE(HasEvent(again, "object:row-deleted | 0 | 8 | table | Compared files"));
    EXPECT_TRUE(HasEvent(again, "object:row-inserted | 0 | " + std::to_string(ListRows().GetItemCount())));
    EXPECT_EQ(TableRows(reader), ExpectedRows());
}

TEST(AccessibleTable, CheckedCellsFollowAClickSpaceAndTheTagCommands) {
    TestTree tree;
    MakeEveryKindOfRow(tree);
    CompareTree(tree);
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    ASSERT_EQ(TableRows(reader), ExpectedRows());
    reader.Ask("events");

    const int row = FindRow("newer here.txt", "newer here.txt");
    const std::string cell = "table cell | newer here.txt @ row " + std::to_string(row) + " column 0";
    ASSERT_EQ(ListRows().GetTagMark(row), TAG_ON);
    FileList().OnLButtonDown(RowPoint(row, 5));
    ASSERT_EQ(ListRows().GetTagMark(row), TAG_OFF);
    EXPECT_TRUE(HasEvent(reader.Ask("events"), "object:state-changed:checked | 0 | 0 | " + cell));
    EXPECT_EQ(TableRows(reader), ExpectedRows());

    FileList().SetCurrentCell(row, 1);
    ASSERT_TRUE(FileList().OnKey(WXK_SPACE));
    ASSERT_EQ(ListRows().GetTagMark(row), TAG_ON);
    EXPECT_TRUE(HasEvent(reader.Ask("events"), "object:state-changed:checked | 1 | 0 | " + cell));

    SendCommand(ID_UNTAG_ALL);
    const std::vector<std::string> untagged = TableRows(reader);
    EXPECT_EQ(untagged, ExpectedRows());
    EXPECT_EQ(std::count_if(untagged.begin(), untagged.end(),
                            [](const std::string& line) { return line.ends_with("| checked"); }),
              0);
    EXPECT_TRUE(HasEvent(reader.Ask("events"), "object:state-changed:checked | 0 | 0 | " + cell));
    SendCommand(ID_TAG_ALL);
    EXPECT_EQ(TableRows(reader), ExpectedRows());
    EXPECT_TRUE(HasEvent(reader.Ask("events"), "object:state-changed:checked | 1 | 0 | " + cell));
}
