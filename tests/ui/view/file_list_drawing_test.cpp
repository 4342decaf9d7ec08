#include "tests/ui/support/compare_fixture.h"
#include "ui/resources/icons.h"
#include "ui/view/file_icons.h"

#include <functional>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/settings.h>

namespace {

constexpr std::time_t kTime = 1600000000;
// Rows are drawn from x 7 of the bitmap, so that every position is seen to count from the row's left edge.
constexpr int L = 7;
constexpr int kBitmapWidth = 800;
constexpr int kRight = kBitmapWidth;
// The columns at their first-start widths.
constexpr int w0 = 150, w1 = 120, w2 = 20, w3 = 120;

struct RowParts {
    std::string source = "name.txt";
    std::string target = "name.txt";
    std::int32_t direction = DIR_NONE;
    int tag = TAG_NONE;
    bool sourceDate = true;
    bool targetDate = true;
    bool folderRow = false;
    std::string sourceFolder = "/s";
    std::string targetFolder = "/t";
};

// An empty list with the tag images of a comparison, at the first-start column widths.
void StartEmptyList() {
    TestTree tree;
    tree.folder("src");
    tree.folder("dst");
    CompareTree(tree);
    ASSERT_NE(FileList().GetStateImageList(), nullptr);
    UseDefaultColumnWidths();
    FileList().m_nCurrentRow = -1;
    FileList().m_bSuppressIcons = 1;
}

int AddRow(const RowParts& parts) {
    FileRowStore& rows = ListRows();
    FolderTexts folders = rows.AddFolderTexts(parts.sourceFolder, parts.targetFolder);
    CFileItem* item = rows.NewFileItem(folders, parts.folderRow ? "" : parts.source,
                                       parts.folderRow ? "" : parts.target, parts.direction);
    const int row = rows.InsertRow();
    rows.SetItemData(row, item);
    item->m_bFolderRow = parts.folderRow ? 1 : 0;
    if (parts.sourceDate && !parts.folderRow)
        item->m_strSourceDate.Set(kTime);
    if (parts.targetDate && !parts.folderRow)
        item->m_strTargetDate.Set(kTime);
    rows.SetTagMark(row, parts.tag);
    FileList().UpdateRows();
    return row;
}

// The row drawn on white from x L to the bitmap's right edge.
wxImage DrawRow(int row) {
    const int height = FileList().RowHeight();
    wxBitmap bitmap(kBitmapWidth, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(FileList().RowsWindow().GetFont());
        FileList().DrawItem(dc, wxRect(L, 0, kRight - L, height), row);
    }
    return bitmap.ConvertToImage();
}

using PixelTest = std::function<bool(unsigned char r, unsigned char g, unsigned char b)>;

// Whether some pixel of columns [from, to) of the image passes the test.
bool AnyPixel(const wxImage& image, int from, int to, const PixelTest& test, int top = 0, int bottom = -1) {
    if (bottom < 0)
        bottom = image.GetHeight();
    for (int y = top; y < bottom; ++y)
        for (int x = from; x < to; ++x)
            if (test(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)))
                return true;
    return false;
}

bool IsColour(const wxImage& image, int x, int y, const wxColour& colour) {
    return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
           image.GetBlue(x, y) == colour.Blue();
}

bool AllColour(const wxImage& image, int from, int to, const wxColour& colour, int top = 0, int bottom = -1) {
    return !AnyPixel(
        image, from, to,
        [&](unsigned char r, unsigned char g, unsigned char b) {
            return r != colour.Red() || g != colour.Green() || b != colour.Blue();
        },
        top, bottom);
}

const PixelTest kBlue = [](unsigned char r, unsigned char g, unsigned char b) {
    return b > 200 && r < 100 && g < 100;
};
const PixelTest kRed = [](unsigned char r, unsigned char g, unsigned char b) {
    return r > 200 && g < 100 && b < 100;
};
const PixelTest kDark = [](unsigned char r, unsigned char g, unsigned char b) {
    return r < 100 && g < 100 && b < 100;
};

// Whether the picture, drawn on white, shows at column x of the image at some height.
bool ShowsPicture(const wxImage& image, int x, const wxBitmap& picture) {
    wxBitmap alone(16, 16, 24);
    {
        wxMemoryDC dc(alone);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.DrawBitmap(picture, 0, 0, true);
    }
    const wxImage expected = alone.ConvertToImage();
    for (int top = 0; top + 16 <= image.GetHeight(); ++top) {
        bool same = true;
        for (int dy = 0; dy < 16 && same; ++dy)
            for (int dx = 0; dx < 16 && same; ++dx)
                same = std::abs(image.GetRed(x + dx, top + dy) - expected.GetRed(dx, dy)) <= 2 &&
                       std::abs(image.GetGreen(x + dx, top + dy) - expected.GetGreen(dx, dy)) <= 2 &&
                       std::abs(image.GetBlue(x + dx, top + dy) - expected.GetBlue(dx, dy)) <= 2;
        if (same)
            return true;
    }
    return false;
}

wxBitmap Picture(const char* name) {
    return LoadPicture(name).GetBitmap(wxSize(16, 16));
}

wxBitmap TagImage(int tag) {
    return FileList().GetStateImageList()->GetBitmap(tag - 1);
}

// Whether the columns from x on look the same in both images.
bool SameFrom(const wxImage& a, const wxImage& b, int x) {
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int column = x; column < a.GetWidth(); ++column)
            if (a.GetRed(column, y) != b.GetRed(column, y) ||
                a.GetGreen(column, y) != b.GetGreen(column, y) ||
                a.GetBlue(column, y) != b.GetBlue(column, y))
                return false;
    return true;
}

} // namespace

TEST(FileListDrawing, AFileRowShowsItsDirectionInItsColoursIconAndTagBox) {
    StartEmptyList();
    const struct {
        const char* name;
        std::int32_t direction;
        int tag;
        const PixelTest& text;
        const PixelTest& notText;
        const char* compareIcon;
    } cases[] = {
        {"source newer", DIR_TO_TARGET, TAG_ON, kBlue, kRed, "compare-to-target"},
        {"target newer", DIR_TO_SOURCE, TAG_OFF, kRed, kBlue, "compare-to-source"},
        {"the same", DIR_NONE, TAG_NONE, kDark, kBlue, "compare-equal"},
    };
    for (const auto& c : cases) {
        RowParts parts;
        parts.direction = c.direction;
        parts.tag = c.tag;
        const wxImage image = DrawRow(AddRow(parts));
        for (int nameLeft : {L + 40, L + w0 + w1 + w2 + w3}) {
            EXPECT_TRUE(AnyPixel(image, nameLeft, nameLeft + 100, c.text)) << c.name << " at " << nameLeft;
            EXPECT_FALSE(AnyPixel(image, nameLeft, nameLeft + 100, c.notText))
                << c.name << " at " << nameLeft;
        }
        EXPECT_TRUE(ShowsPicture(image, L + w0 + w1, Picture(c.compareIcon))) << c.name;
        if (c.tag == TAG_NONE)
            EXPECT_TRUE(AllColour(image, L, L + 20, *wxWHITE)) << c.name << " has a tag box";
        else
            EXPECT_TRUE(ShowsPicture(image, L, TagImage(c.tag))) << c.name;
        EXPECT_TRUE(AllColour(image, 0, L, *wxWHITE)) << c.name << " draws left of its rectangle";
    }
}

TEST(FileListDrawing, AFolderRowIsARaisedBandWithoutTagBoxOrArrow) {
    StartEmptyList();
    RowParts parts;
    parts.folderRow = true;
    parts.direction = DIR_TO_TARGET;
    parts.tag = TAG_ON;
    const wxImage image = DrawRow(AddRow(parts));
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const int h = image.GetHeight();
    EXPECT_TRUE(IsColour(image, kRight - 5, h / 2, face));
    EXPECT_TRUE(AnyPixel(image, L + 40, L + w0, kDark)) << "the source folder in black";
    EXPECT_TRUE(AnyPixel(image, L + w0 + w1 + w2 + w3, kRight, kDark)) << "the target folder in black";
    // Inside the band's edges: no tag box, no comparison icon.
    EXPECT_TRUE(AllColour(image, L + 2, L + 20, face, 2, h - 2)) << "a folder row shows a tag box";
    EXPECT_TRUE(AllColour(image, L + w0 + w1, L + w0 + w1 + 16, face, 2, h - 2))
        << "a folder row shows an arrow";
}

TEST(FileListDrawing, SuppressIconsLeavesTheFileIconAreaEmpty) {
    StartEmptyList();
    TestTree tree;
    tree.file("src/notes.txt", kTime, 0, "plain text\n");
    RowParts parts;
    parts.source = parts.target = "notes.txt";
    parts.sourceFolder = tree.path("src");
    const int row = AddRow(parts);
    FileList().m_bSuppressIcons = 1;
    EXPECT_TRUE(AllColour(DrawRow(row), L + 20, L + 36, *wxWHITE));
    if (!GetFileIcon(tree.path("src"), "notes.txt").IsOk())
        GTEST_SKIP() << "the desktop theme has no icon for text files";
    FileList().m_bSuppressIcons = 0;
    EXPECT_FALSE(AllColour(DrawRow(row), L + 20, L + 36, *wxWHITE)) << "no file icon without Suppress Icons";
}

TEST(FileListDrawing, TheCurrentCellIsHighlightedOnItsSideOnly) {
    StartEmptyList();
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    CFileListCtrl& list = FileList();
    const int row = AddRow(RowParts{});
    list.m_nCurrentRow = row;
    list.m_bSourceSide = 1;
    wxImage image = DrawRow(row);
    EXPECT_TRUE(IsColour(image, L + 41, 0, highlight));
    EXPECT_TRUE(IsColour(image, L + w0 - 1, 0, highlight));
    EXPECT_FALSE(IsColour(image, L + w0, 0, highlight));
    EXPECT_FALSE(IsColour(image, L + 39, 0, highlight));
    EXPECT_FALSE(IsColour(image, kRight - 1, 0, highlight));

    list.m_bSourceSide = 0;
    image = DrawRow(row);
    EXPECT_TRUE(IsColour(image, L + w0 + w1 + w2 + w3, 0, highlight));
    EXPECT_TRUE(IsColour(image, kRight - 1, 0, highlight));
    EXPECT_FALSE(IsColour(image, L + w0 + w1 + w2 + w3 - 1, 0, highlight));
    EXPECT_FALSE(IsColour(image, L + w0 - 1, 0, highlight));

    // A first column narrower than the icons leaves no room for the highlight, and none is drawn.
    list.SetColumnWidth(0, 30);
    list.m_bSourceSide = 1;
    image = DrawRow(row);
    EXPECT_FALSE(AnyPixel(image, 0, kRight, [&](unsigned char r, unsigned char g, unsigned char b) {
        return r == highlight.Red() && g == highlight.Green() && b == highlight.Blue();
    })) << "the highlight spills out of the first column";
    UseDefaultColumnWidths();

    // A folder row's source folder runs on past the highlight in its own colour, not in the highlight's.
    RowParts folder;
    folder.folderRow = true;
    folder.sourceFolder = "/" + std::string(80, 'M');
    const int folderRow = AddRow(folder);
    list.m_nCurrentRow = folderRow;
    image = DrawRow(folderRow);
    EXPECT_TRUE(AnyPixel(image, L + w0 + 5, L + w0 + w1, kDark)) << "the folder text past the highlight";
    list.m_nCurrentRow = -1;
}

TEST(FileListDrawing, ALongTextIsCutWhereTheNextPartOfTheRowBegins) {
    StartEmptyList();
    const std::string longName(120, 'W');
    const struct {
        const char* name;
        int column;
        int narrowWidth;
        std::function<void(RowParts&)> lengthen;
        int cutAt;
    } cases[] = {
        {"the source name", -1, 0, [&](RowParts& s) { s.source = longName; }, L + w0},
        {"the source date", 1, 40, [](RowParts& s) { s.sourceDate = true; }, L + w0 + 40},
        {"the target date", 3, 40, [](RowParts& s) { s.targetDate = true; }, L + w0 + w1 + w2 + 40},
        {"a folder row's source folder", -1, 0,
         [&](RowParts& s) {
             s.folderRow = true;
             s.sourceFolder = "/" + longName + "/" + longName;
         },
         L + w0 + w1 + w2 + w3},
    };
    for (const auto& c : cases) {
        UseDefaultColumnWidths();
        if (c.column >= 0)
            FileList().SetColumnWidth(c.column, c.narrowWidth);
        RowParts shortParts;
        shortParts.direction = DIR_TO_TARGET;
        shortParts.sourceDate = shortParts.targetDate = false;
        RowParts longParts = shortParts;
        c.lengthen(longParts);
        if (longParts.folderRow)
            shortParts.folderRow = true;
        const wxImage shorter = DrawRow(AddRow(shortParts));
        const wxImage longer = DrawRow(AddRow(longParts));
        EXPECT_FALSE(SameFrom(shorter, longer, L)) << c.name << " was not drawn";
        EXPECT_TRUE(SameFrom(shorter, longer, c.cutAt)) << c.name << " runs on past x " << c.cutAt;
    }
    UseDefaultColumnWidths();
}

TEST(FileListDrawing, ACutTextEndsInAnEllipsis) {
    StartEmptyList();
    const std::string longName(120, 'W');
    const int ellipsisWidth = FileList().RowsWindow().GetTextExtent(wxString::FromUTF8("…")).x;
    const struct {
        const char* name;
        int column;
        int narrowWidth;
        std::function<void(RowParts&)> lengthen;
        int textLeft;
        int cutAt;
    } cases[] = {
        {"the source name", -1, 0, [&](RowParts& s) { s.source = longName; }, L + 40, L + w0},
        {"the target name", -1, 0, [&](RowParts& s) { s.target = longName; }, L + w0 + w1 + w2 + w3, kRight},
        {"the source date", 1, 40, [](RowParts&) {}, L + w0, L + w0 + 40},
        {"a folder row's source folder", -1, 0,
         [&](RowParts& s) {
             s.folderRow = true;
             s.sourceFolder = "/" + longName;
         },
         L + 40, L + w0 + w1 + w2 + w3},
    };
    for (const auto& c : cases) {
        UseDefaultColumnWidths();
        if (c.column >= 0)
            FileList().SetColumnWidth(c.column, c.narrowWidth);
        RowParts parts;
        parts.targetDate = false;
        c.lengthen(parts);
        const wxImage image = DrawRow(AddRow(parts));
        // The height of the text's ink, from its first letters.
        int inkTop = image.GetHeight(), inkBottom = -1;
        for (int y = 0; y < image.GetHeight(); ++y)
            if (AnyPixel(image, c.textLeft, c.textLeft + 20, kDark, y, y + 1)) {
                inkTop = std::min(inkTop, y);
                inkBottom = y;
            }
        ASSERT_GE(inkBottom, inkTop) << c.name << " was not drawn";
        // The last ink before the cut is a row of dots on the text's baseline, nothing above them.
        int lastInk = c.cutAt - 1;
        while (lastInk > c.textLeft && !AnyPixel(image, lastInk, lastInk + 1, kDark))
            --lastInk;
        const int dotsLeft = lastInk - ellipsisWidth + 3;
        const int dotsTop = inkBottom - (inkBottom - inkTop) / 3;
        EXPECT_GT(lastInk, c.cutAt - ellipsisWidth - image.GetHeight()) << c.name << " ends far from the cut";
        EXPECT_TRUE(AnyPixel(image, dotsLeft, lastInk + 1, kDark, dotsTop, inkBottom + 1)) << c.name;
        EXPECT_FALSE(AnyPixel(image, dotsLeft, lastInk + 1, kDark, 0, dotsTop))
            << c.name << " is cut with no ellipsis";
    }
    UseDefaultColumnWidths();
}
