#include "core/operations/tagging.h"
#include "core/rows/file_row_store.h"
#include "core/system/busy_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds rows from a text with one letter per row: 'F' a folder header row to the target, 'f' one to the
// source, '=' a pair of the same second, '>' a pair with the newer copy in the source, '<' one with the
// newer copy in the target, 'S' a source-only file, 'T' a target-only file, '?' a row without a record.
// The marks text gives each row's tag mark as a digit.
void Fill(FileRowStore& rows, std::string_view kinds, std::string_view marks) {
    FolderTexts folders = rows.AddFolderTexts("/src", "/dst");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const char kind = kinds[i];
        const bool source = kind != 'T' && kind != 'F' && kind != 'f' && kind != '?';
        const bool target = kind != 'S' && kind != 'F' && kind != 'f' && kind != '?';
        const std::int32_t direction = kind == '>' || kind == 'S' || kind == 'F'   ? DIR_TO_TARGET
                                       : kind == '<' || kind == 'T' || kind == 'f' ? DIR_TO_SOURCE
                                                                                   : DIR_NONE;
        int row = rows.InsertRow();
        if (kind != '?') {
            CFileItem* item =
                rows.NewFileItem(folders, source ? "a.txt" : "", target ? "a.txt" : "", direction);
            item->m_bFolderRow = kind == 'F' || kind == 'f';
            rows.SetItemData(row, item);
        }
        rows.SetTagMark(row, marks[i] - '0');
    }
}

std::string Marks(const FileRowStore& rows) {
    std::string marks;
    for (int row = 0; row < rows.GetItemCount(); ++row)
        marks += static_cast<char>('0' + rows.GetTagMark(row));
    return marks;
}

using Command = void (*)(FileRowStore&, const RedrawRow&);

TEST(Tagging, CommandsWriteTheirRowsRedrawThemAndRecount) {
    const std::string kinds = "F=><STf>";
    const std::string scanned = "00222202";
    const struct {
        const char* what;
        Command command;
        std::string kinds;
        std::string before;
        std::string after;
        std::string redrawn; // the rows redrawn, in order, one digit each
        std::int32_t toTarget;
        std::int32_t toSource;
    } cases[] = {
        {"tag all right after a scan rewrites every row that needs it", TagAllRows, kinds, scanned, scanned,
         "23457", 3, 2},
        {"tag all ticks empty boxes", TagAllRows, kinds, "00111101", scanned, "23457", 3, 2},
        {"tag all leaves a stray mark on a row that needs nothing", TagAllRows, "=>", "21", "22", "1", 1, 0},
        {"untag all writes every row", UntagAllRows, kinds, scanned, "00111101", "01234567", 0, 0},
        {"untag all clears stray marks", UntagAllRows, "=F?>", "2222", "0001", "0123", 0, 0},
        {"tag unmatched after untag all tags exactly the one-sided files", TagUnmatchedRows, kinds,
         "00111101", "00112201", "45", 1, 1},
        {"tag unmatched removes no tag", TagUnmatchedRows, kinds, "00211102", "00212202", "45", 3, 1},
        {"tag unmatched passes folder rows and a row without a record", TagUnmatchedRows, "Ff?T", "0000",
         "0002", "3", 0, 1},
        {"an empty list", TagAllRows, "", "", "", "", 0, 0},
        {"an empty list", UntagAllRows, "", "", "", "", 0, 0},
        {"an empty list", TagUnmatchedRows, "", "", "", "", 0, 0},
    };
    for (const auto& c : cases) {
        FileRowStore rows;
        Fill(rows, c.kinds, c.before);
        rows.MoveTaggedCount(DIR_TO_TARGET, 40); // stale counts that the recount must replace
        rows.MoveTaggedCount(DIR_TO_SOURCE, 50);
        std::string redrawn;
        c.command(rows, [&](int row) {
            EXPECT_EQ(rows.GetTagMark(row), c.after[row] - '0') << c.what << ": redrawn before its write";
            redrawn += static_cast<char>('0' + row);
        });
        EXPECT_EQ(Marks(rows), c.after) << c.what;
        EXPECT_EQ(redrawn, c.redrawn) << c.what;
        EXPECT_EQ(rows.TaggedToTarget(), c.toTarget) << c.what;
        EXPECT_EQ(rows.TaggedToSource(), c.toSource) << c.what;
    }
}

TEST(Tagging, AWrittenRowLosesSelectionAndFocusAndAnUnwrittenRowKeepsThem) {
    FileRowStore rows;
    Fill(rows, "=>S", "012");
    const std::uint32_t picked = LVIS_SELECTED | LVIS_FOCUSED;
    for (int row = 0; row < 3; ++row)
        rows.SetItemState(row, picked | 0x0004, picked | 0x0004);
    TagAllRows(rows, {});
    EXPECT_EQ(rows.GetItemState(0, 0x0FFF), picked | 0x0004) << "the '=' row is not written";
    EXPECT_EQ(rows.GetItemState(1, 0x0FFF), 0x0004u);
    EXPECT_EQ(rows.GetItemState(2, 0x0FFF), 0x0004u) << "rewritten although already tagged";
    UntagAllRows(rows, {});
    EXPECT_EQ(rows.GetItemState(0, 0x0FFF), 0x0004u);
}

std::vector<std::string> g_events;
const FileRowStore* g_rows = nullptr;

TEST(Tagging, EachCommandRunsUnderTheBusyCursorAndRecountsWithinIt) {
    SetBusyCursorHooks({[] { g_events.push_back("begin"); },
                        [] {
                            g_events.push_back("end " + std::to_string(g_rows->TaggedToTarget()) + " " +
                                               std::to_string(g_rows->TaggedToSource()));
                        }});
    for (Command command : {TagAllRows, UntagAllRows, TagUnmatchedRows}) {
        FileRowStore rows;
        Fill(rows, "ST", "11");
        g_rows = &rows;
        g_events.clear();
        command(rows, [](int row) { g_events.push_back("row " + std::to_string(row)); });
        const std::string end = command == UntagAllRows ? "end 0 0" : "end 1 1";
        EXPECT_EQ(g_events, (std::vector<std::string>{"begin", "row 0", "row 1", end}));
    }
    SetBusyCursorHooks({});
    g_rows = nullptr;
}

TEST(Tagging, ToggleFlipsARowThatNeedsSynchronisingAndMovesItsCounterByOne) {
    const struct {
        char kind;
        int before;
        bool changed;
        int after;
        std::int32_t toTarget;
        std::int32_t toSource;
    } cases[] = {
        {'>', TAG_ON, true, TAG_OFF, 9, 20},      {'>', TAG_OFF, true, TAG_ON, 11, 20},
        {'S', TAG_NONE, true, TAG_ON, 11, 20},    {'<', TAG_ON, true, TAG_OFF, 10, 19},
        {'T', TAG_OFF, true, TAG_ON, 10, 21},     {'=', TAG_NONE, false, TAG_NONE, 10, 20},
        {'F', TAG_NONE, false, TAG_NONE, 10, 20}, {'f', TAG_ON, false, TAG_ON, 10, 20},
        {'?', TAG_NONE, false, TAG_NONE, 10, 20},
    };
    for (const auto& c : cases) {
        FileRowStore rows;
        Fill(rows, std::string(1, c.kind), std::string(1, static_cast<char>('0' + c.before)));
        rows.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        rows.MoveTaggedCount(DIR_TO_TARGET, 10); // the toggle adjusts the counts; it does not recount
        rows.MoveTaggedCount(DIR_TO_SOURCE, 20);
        EXPECT_EQ(ToggleRowTag(rows, 0), c.changed) << c.kind << c.before;
        EXPECT_EQ(rows.GetTagMark(0), c.after) << c.kind << c.before;
        EXPECT_EQ(rows.TaggedToTarget(), c.toTarget) << c.kind << c.before;
        EXPECT_EQ(rows.TaggedToSource(), c.toSource) << c.kind << c.before;
        EXPECT_EQ(rows.GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED) == 0, c.changed) << c.kind << c.before;
    }

    FileRowStore rows;
    Fill(rows, ">", "2");
    EXPECT_FALSE(ToggleRowTag(rows, -1)) << "a click below the last row";
    EXPECT_FALSE(ToggleRowTag(rows, 1));
    EXPECT_EQ(rows.GetTagMark(0), TAG_ON);
}

TEST(Tagging, CountersFollowTagAllAClickAndUntagAll) {
    FileRowStore rows;
    Fill(rows, ">=S>F<", "101000");
    TagAllRows(rows, {});
    EXPECT_EQ(rows.TaggedToTarget(), 3);
    EXPECT_EQ(rows.TaggedToSource(), 1);
    ToggleRowTag(rows, 2);
    EXPECT_EQ(rows.TaggedToTarget(), 2);
    EXPECT_EQ(rows.TaggedToSource(), 1);
    UntagAllRows(rows, {});
    EXPECT_EQ(rows.TaggedToTarget(), 0);
    EXPECT_EQ(rows.TaggedToSource(), 0);
    EXPECT_EQ(Marks(rows), "101101");
}

} // namespace
