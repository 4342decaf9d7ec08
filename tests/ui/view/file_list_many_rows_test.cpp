#include "tests/ui/support/compare_fixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>

namespace {

// Appends file rows of one folder pair, the last of them newer in the target (drawn red), the rest newer in
// the source (blue).
class RowAppender {
public:
    RowAppender() : m_folders(ListRows().AddFolderTexts("/s", "/t")) {}

    void Append(int count, bool lastRed = false) {
        FileRowStore& rows = ListRows();
        for (int i = 0; i < count; ++i) {
            const bool red = lastRed && i + 1 == count;
            const std::string name = "file" + std::to_string(m_nNext++);
            CFileItem* item = rows.NewFileItem(m_folders, name, name, red ? DIR_TO_SOURCE : DIR_TO_TARGET);
            const int row = rows.InsertRow();
            ASSERT_GE(row, 0);
            rows.SetItemData(row, item);
            item->m_strSourceDate.Set(red ? 1600000000 : 1600000100);
            item->m_strTargetDate.Set(red ? 1600000100 : 1600000000);
            rows.SetTagMark(row, TAG_ON);
        }
    }

private:
    FolderTexts m_folders;
    int m_nNext = 0;
};

// The time of 1,000 rows appended one by one, each taken in by the list at once.
std::chrono::duration<double> TimeAppendsWithUpdates(RowAppender& appender) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        appender.Append(1);
        FileList().UpdateRows();
    }
    return std::chrono::steady_clock::now() - start;
}

bool AnyRed(const wxImage& image, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100)
                return true;
    return false;
}

} // namespace

TEST(FileListManyRows, AMillionRowsDrawToTheLastScreenfulAndTakingInRowsCostsNoMore) {
    TestTree empty;
    CompareTree(empty);
    ASSERT_EQ(ListRows().GetItemCount(), 0);
    UseDefaultColumnWidths();
    CFileListCtrl& list = FileList();
    list.m_bSuppressIcons = 1;
    RowAppender appender;

    appender.Append(10);
    list.UpdateRows();
    const auto few = TimeAppendsWithUpdates(appender);
    appender.Append(1000000 - ListRows().GetItemCount(), true);
    list.UpdateRows();
    const auto many = TimeAppendsWithUpdates(appender);
    appender.Append(1, true);
    list.UpdateRows();
    const int count = ListRows().GetItemCount();
    ASSERT_EQ(count, 1001001);
    EXPECT_LT(many.count(), 2 * few.count() + 0.05)
        << "1,000 rows taken in at 10 rows: " << few.count() << " s, at a million: " << many.count() << " s";

    // The end of the list: the last row is shown whole at the bottom, drawn in its own colour.
    list.OnKey(WXK_END);
    wxVScrolledWindow& window = list.RowsWindow();
    EXPECT_EQ(list.m_nCurrentRow, count - 1);
    EXPECT_EQ(window.GetVisibleRowsEnd(), static_cast<size_t>(count));
    const int height = list.RowHeight();
    const int lastTop = (count - 1 - static_cast<int>(window.GetVisibleRowsBegin())) * height;
    ASSERT_LE(lastTop + height, window.GetClientSize().y);
    EXPECT_EQ(list.RowAt(lastTop + height / 2), count - 1);

    list.m_nCurrentRow = -1;
    wxBitmap bitmap(window.GetClientSize(), 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetFont(window.GetFont());
        list.DrawVisibleRows(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_TRUE(AnyRed(image, lastTop, lastTop + height)) << "the last row is not drawn at the bottom";
    EXPECT_FALSE(AnyRed(image, lastTop - 3 * height, lastTop)) << "the rows above the last are not blue";
    EXPECT_FALSE(AnyRed(image, 0, 2 * height)) << "the rows at the top are not blue";

    list.OnKey(WXK_HOME);
    EXPECT_EQ(window.GetVisibleRowsBegin(), 0u);
    list.DeleteAllFileItems();
    EXPECT_EQ(window.GetRowCount(), 0u);
}
