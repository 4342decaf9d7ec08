#include "core/rows/file_row_store.h"
#include "core/view/report_lines.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_tree.h"
#include "tests/ui/support/gui_test_support.h"
#include "tests/ui/support/recording_default_app.h"
#include "ui/settings/history_combo.h"
#include "ui/shell/main_frame.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"
#include "ui/view/report_command.h"
#include "ui/view/report_printout.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <glib.h>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/print.h>

namespace {

// A row store filled as a comparison fills it.
class ReportRows {
public:
    ReportRows() : m_folders(m_rows.AddFolderTexts("/src/docs", "/dst/docs")) {}

    void Folder(std::string_view source = "/src/docs", std::string_view target = "/dst/docs") {
        CFileItem* item = m_rows.NewFileItem(m_rows.AddFolderTexts(source, target), {}, {}, DIR_NONE);
        item->m_bFolderRow = 1;
        m_rows.SetItemData(m_rows.InsertRow(), item);
    }
    void File(std::string_view source, std::string_view target, std::string_view mark, bool dated = true) {
        CFileItem* item = m_rows.NewFileItem(m_folders, source, target, DIR_TO_TARGET);
        if (dated && !source.empty())
            item->m_strSourceDate.Set(1700000000);
        if (dated && !target.empty())
            item->m_strTargetDate.Set(1600000000);
        int row = m_rows.InsertRow();
        m_rows.SetItemData(row, item);
        m_rows.SetMarkText(row, mark);
    }
    void Files(int count) {
        for (int n = 0; n < count; ++n)
            File("file" + std::to_string(n) + ".txt", "", ">", false);
    }
    const FileRowStore& rows() const { return m_rows; }

private:
    FileRowStore m_rows;
    FolderTexts m_folders;
};

constexpr int kPaperWidthMM = 210, kPaperHeightMM = 297;

// The printout set up as the preview sets it up for an A4 page at 600 pixels an inch.
void SetUpA4(ReportPrintout& printout) {
    printout.SetPageSizeMM(kPaperWidthMM, kPaperHeightMM);
    printout.SetPageSizePixels(4961, 7016);
    printout.SetPPIPrinter(600, 600);
}

struct PrintedText {
    int x, y, width;
    std::string text;
};
using PrintedLine = std::vector<PrintedText>;

std::string Unescaped(std::string text) {
    for (auto [entity, character] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, std::string_view(entity).size(), character);
    return text;
}

// The texts the printout draws on a page of kSvgWidth pixels, as lines from the top, each line's texts
// from the left (an SVG document records every text drawn with its place and width).
constexpr int kSvgWidth = 827;
constexpr int kSvgHeight = kSvgWidth * kPaperHeightMM / kPaperWidthMM;

std::vector<PrintedLine> PrintedLines(ReportPrintout& printout, int page) {
    const TemporaryFolder folder("quendril-report");
    const std::string path = folder.Path() + "/page.svg";
    {
        wxSVGFileDC dc(path, kSvgWidth, kSvgHeight, 100);
        SetUpA4(printout);
        printout.SetDC(&dc);
        EXPECT_TRUE(printout.OnPrintPage(page));
        printout.SetDC(nullptr);
    }
    std::ifstream file(path);
    EXPECT_TRUE(file.is_open()) << path;
    std::stringstream svg;
    svg << file.rdbuf();
    std::map<int, PrintedLine> lines;
    const std::regex text(R"re(<text x="([\d.]+)" y="([\d.]+)" textLength="(\d+)"[^>]*>([^<]*)</text>)re");
    const std::string document = svg.str();
    for (auto match = std::sregex_iterator(document.begin(), document.end(), text);
         match != std::sregex_iterator(); ++match) {
        PrintedText printed{int(std::stod((*match)[1])), int(std::stod((*match)[2])), std::stoi((*match)[3]),
                            Unescaped((*match)[4])};
        lines[printed.y].push_back(printed);
    }
    std::vector<PrintedLine> result;
    for (auto& [y, line] : lines) {
        std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        result.push_back(line);
    }
    return result;
}

std::vector<std::string> Texts(const PrintedLine& line) {
    std::vector<std::string> texts;
    for (const PrintedText& printed : line)
        texts.push_back(printed.text);
    return texts;
}

// A page drawn into a white bitmap of the given width, as the preview draws it at some zoom.
wxImage PageImage(ReportPrintout& printout, int page, int width) {
    wxBitmap bitmap(width, width * kPaperHeightMM / kPaperWidthMM);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        SetUpA4(printout);
        printout.SetDC(&dc);
        EXPECT_TRUE(printout.OnPrintPage(page));
        printout.SetDC(nullptr);
    }
    return bitmap.ConvertToImage();
}

// The runs of pixel rows with ink in them, top to bottom, with the ink's left and right ends.
struct InkBand {
    int top, bottom, left, right;
};
std::vector<InkBand> InkBands(const wxImage& image) {
    std::vector<InkBand> bands;
    bool inBand = false;
    for (int y = 0; y < image.GetHeight(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 128) {
                left = left < 0 ? x : left;
                right = x;
            }
        if (left < 0) {
            inBand = false;
            continue;
        }
        if (!inBand)
            bands.push_back({y, y, left, right});
        InkBand& band = bands.back();
        band = {band.top, y, std::min(band.left, left), std::max(band.right, right)};
        inBand = true;
    }
    return bands;
}

wxPreviewFrame* OpenPreviewFrame() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = wxDynamicCast(window, wxPreviewFrame); frame && !frame->IsBeingDeleted())
            return frame;
    return nullptr;
}

} // namespace

TEST(ReportPrintout, AnEmptyListPrintsOnePageWithTheTitleAlone) {
    ReportRows rows;
    ReportPrintout printout(rows.rows());
    SetUpA4(printout);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 1);
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));

    const std::vector<PrintedLine> lines = PrintedLines(printout, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Texts(lines[0]), std::vector<std::string>{kReportTitle});

    // The title is visible ink at the top left inside the margins, in letters a few millimetres high.
    const int width = 600;
    const double pixelsPerMM = double(width) / kPaperWidthMM;
    const std::vector<InkBand> bands = InkBands(PageImage(printout, 1, width));
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_GT(bands[0].left, 10 * pixelsPerMM);
    EXPECT_LT(bands[0].top, 30 * pixelsPerMM);
    EXPECT_GT(bands[0].bottom - bands[0].top, 3 * pixelsPerMM);
    EXPECT_LT(bands[0].bottom - bands[0].top, 9 * pixelsPerMM);
}

TEST(ReportPrintout, EachRowPrintsOneLineOfItsOwnTextsInColumns) {
    ReportRows rows;
    rows.Folder();
    rows.File("R&D <notes>.txt", "r&d <NOTES>.TXT", "<");
    rows.File("only-here.txt", "", ">");
    rows.File(std::string(200, 'n') + ".txt", std::string(200, 'm') + ".txt", "=");
    std::string deep = "/dst";
    for (int level = 0; level < 40; ++level)
        deep += "/level" + std::to_string(level);
    rows.Folder("/src", deep);
    ReportPrintout printout(rows.rows());
    SetUpA4(printout);
    EXPECT_EQ(printout.PageCount(), 1);

    const std::vector<PrintedLine> lines = PrintedLines(printout, 1);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(Texts(lines[0]), std::vector<std::string>{kReportTitle});
    EXPECT_EQ(Texts(lines[1]), (std::vector<std::string>{"/src/docs", "/dst/docs"}));
    for (int row = 1; row < 3; ++row) {
        std::vector<std::string> expected;
        for (const std::string& text : ReportLineOfRow(rows.rows(), row))
            if (!text.empty())
                expected.push_back(text);
        EXPECT_EQ(Texts(lines[row + 1]), expected) << "row " << row;
    }
    EXPECT_EQ(Texts(lines[3])[2], ">") << "the mark of a one-sided row sits in its own column";

    // Lines are evenly spaced; columns line up from row to row and no text runs into the next one or past
    // the right margin: a long name is cut short at its end, a long folder at its start.
    const int pitch = lines[3][0].y - lines[2][0].y;
    EXPECT_GT(pitch, 0);
    EXPECT_NEAR(lines[4][0].y - lines[3][0].y, pitch, 1);
    const int rightMargin = kSvgWidth - lines[0][0].x;
    const PrintedLine& longNames = lines[4];
    ASSERT_EQ(longNames.size(), 5u);
    for (std::size_t column = 0; column < longNames.size(); ++column) {
        EXPECT_EQ(longNames[column].x, lines[2][column].x) << "column " << column;
        int end = column + 1 < longNames.size() ? longNames[column + 1].x : rightMargin;
        EXPECT_LE(longNames[column].x + longNames[column].width, end) << "column " << column;
    }
    EXPECT_TRUE(longNames[0].text.starts_with("nnn") && longNames[0].text.ends_with("n\u2026"))
        << longNames[0].text;
    const PrintedText& deepFolder = lines[5].back();
    EXPECT_TRUE(deepFolder.text.starts_with("\u2026") && deepFolder.text.ends_with("/level39"))
        << deepFolder.text;
    EXPECT_LE(deepFolder.x + deepFolder.width, rightMargin);
    EXPECT_EQ(longNames[0].x, lines[1][0].x) << "a folder row's source folder starts where the names do";
    EXPECT_LE(lines[1][0].x + lines[1][0].width, longNames[2].x);
    EXPECT_GE(lines[1][1].x, longNames[2].x + longNames[2].width);

    // Drawn into a bitmap: one band of ink for the title and one for each line, none past the right margin.
    const std::vector<InkBand> bands = InkBands(PageImage(printout, 1, kSvgWidth));
    EXPECT_EQ(bands.size(), 6u);
    for (const InkBand& band : bands)
        EXPECT_LE(band.right, rightMargin) << "band at " << band.top;
}

TEST(ReportPrintout, RowsBeyondOnePageRunOnToTheNextAtAnyZoom) {
    ReportRows rows;
    ReportPrintout probe(rows.rows());
    SetUpA4(probe);
    const int perPage = probe.RowsPerPage();
    ASSERT_GT(perPage, 20) << "an A4 page holds a useful number of lines";
    rows.Files(perPage + 1);
    ReportPrintout printout(rows.rows());
    SetUpA4(printout);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(maxPage, 2);
    EXPECT_EQ(to, 2);
    EXPECT_TRUE(printout.HasPage(2));
    EXPECT_FALSE(printout.HasPage(3));

    const std::vector<PrintedLine> first = PrintedLines(printout, 1);
    ASSERT_EQ(first.size(), std::size_t(perPage + 1));
    EXPECT_EQ(Texts(first[1])[0], "file0.txt");
    EXPECT_EQ(Texts(first.back())[0], "file" + std::to_string(perPage - 1) + ".txt");
    const std::vector<PrintedLine> second = PrintedLines(printout, 2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(Texts(second[0]), std::vector<std::string>{kReportTitle}) << "each page has its title";
    EXPECT_EQ(Texts(second[1])[0], "file" + std::to_string(perPage) + ".txt");

    // The preview draws the same lines at every zoom, all above the bottom margin.
    for (int width : {300, 827, 1400}) {
        const std::vector<InkBand> bands = InkBands(PageImage(printout, 1, width));
        EXPECT_EQ(bands.size(), std::size_t(perPage + 1)) << "width " << width;
        const int height = width * kPaperHeightMM / kPaperWidthMM;
        EXPECT_LT(bands.back().bottom, height - 10 * height / kPaperHeightMM) << "width " << width;
        EXPECT_EQ(InkBands(PageImage(printout, 2, width)).size(), 2u) << "width " << width;
    }
}

TEST(ReportPreview, OpensAWindowWithItsPagesAndNoPrintButton) {
    ReportRows rows;
    rows.Files(120);
    ASSERT_FALSE(OpenPreviewFrame());
    ShowReportPreview(&MainFrame(), rows.rows());
    wxPreviewFrame* frame = OpenPreviewFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(frame->FindWindow(wxID_PREVIEW_PRINT)) << "no print job is ever started";
    EXPECT_TRUE(frame->FindWindow(wxID_PREVIEW_NEXT));
    EXPECT_TRUE(frame->FindWindow(wxID_PREVIEW_CLOSE));
    EXPECT_FALSE(MainFrame().IsEnabled()) << "the rows cannot change while the preview shows them";

    wxPrintPreviewBase* preview = frame->GetControlBar()->GetPrintPreview();
    auto* printout = dynamic_cast<ReportPrintout*>(preview->GetPrintout());
    ASSERT_TRUE(printout);
    const int pages = ReportPageCount(120, printout->RowsPerPage());
    ASSERT_GT(pages, 1);
    EXPECT_TRUE(RunEventsUntil([&] { return preview->GetMaxPage() == pages; })) << preview->GetMaxPage();

    frame->Close();
    EXPECT_TRUE(RunEventsUntil([] { return !OpenPreviewFrame(); }));
    EXPECT_TRUE(MainFrame().IsEnabled());
}

TEST(ReportPreview, IsAvailableAfterAFinishedComparisonAndNotDuringOne) {
    TestTree tree;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt"}) {
        tree.file(std::string("src/") + name, 1700000000);
        tree.file(std::string("dst/") + name, 1600000000);
    }
    CHeaderView& view = MainView();
    bool askedDuringRun = false;
    bool availableDuringRun = true;
    wxTheApp->CallAfter([&] {
        askedDuringRun = view.IsRunning();
        availableDuringRun = CanShowReportPreview(view);
    });
    view.CompareFolders(tree.path("src"), tree.path("dst"), "*.*");
    ASSERT_TRUE(askedDuringRun) << "the question was asked at a pump point of the run";
    EXPECT_FALSE(availableDuringRun);
    EXPECT_TRUE(CanShowReportPreview(view));
    EXPECT_EQ(view.FileList()->Rows().GetItemCount(), 6);
}

// Closing the preview gives the keyboard back to the control that had it, so the keys work at once: F1
// opens the help page.
TEST(ReportPreviewKeys, AfterThePreviewClosesTheKeyboardIsBackWhereItWas) {
    RecordingDefaultApp browser("text/html", "%u");
    CHistoryCombo& box = *MainView().TargetBox();
    box.SetFocus();
    RunEventsFor(std::chrono::milliseconds(200));
    ReportRows rows;
    rows.Files(10);
    ShowReportPreview(&MainFrame(), rows.rows());
    ASSERT_TRUE(OpenPreviewFrame());
    RunEventsFor(std::chrono::milliseconds(300));
    OpenPreviewFrame()->Close();
    ASSERT_TRUE(RunEventsUntil([] { return !OpenPreviewFrame(); }));
    RunEventsFor(std::chrono::milliseconds(300));
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_TRUE(focus && (focus == &box || focus->GetParent() == &box))
        << (focus ? focus->GetClassInfo()->GetClassName() : L"no control has the keyboard");
    PressKey(WXK_F1);
    EXPECT_TRUE(RunEventsUntil([&] { return browser.Opened().size() == 1; }, std::chrono::seconds(10)))
        << "F1 after the preview opened nothing";
}

namespace {

// Gathers the toolkit's warnings and critical messages while it lives. Most come through the log handlers;
// those the toolkit sends as structured messages bypass them and reach standard error, which is read from a
// file for the time.
class ToolkitWarnings {
public:
    ToolkitWarnings() : m_folder("quendril-warnings"), m_log(m_folder.Path() + "/stderr") {
        for (const char* domain : {"Gtk", "Gdk", "GLib-GObject"})
            m_handlers.emplace_back(
                domain, g_log_set_handler(
                            domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                            &ToolkitWarnings::Take, this));
        std::fflush(stderr);
        m_savedStderr = dup(STDERR_FILENO);
        const int file = open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file >= 0) {
            dup2(file, STDERR_FILENO);
            close(file);
        }
    }
    ~ToolkitWarnings() {
        for (const auto& [domain, id] : m_handlers)
            g_log_remove_handler(domain, id);
        std::fflush(stderr);
        if (m_savedStderr >= 0) {
            dup2(m_savedStderr, STDERR_FILENO);
            close(m_savedStderr);
        }
    }
    std::vector<std::string> Messages() const {
        std::fflush(stderr);
        std::vector<std::string> messages = m_messages;
        std::ifstream log(m_log);
        for (std::string line; std::getline(log, line);)
            if (line.find("-CRITICAL **") != std::string::npos ||
                line.find("-WARNING **") != std::string::npos)
                messages.push_back(line);
        return messages;
    }

private:
    static void Take(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer self) {
        static_cast<ToolkitWarnings*>(self)->m_messages.push_back(std::string(domain) + ": " + message);
    }
    TemporaryFolder m_folder;
    std::string m_log;
    int m_savedStderr = -1;
    std::vector<std::pair<const char*, guint>> m_handlers;
    std::vector<std::string> m_messages;
};

} // namespace

// Opening the preview, and zooming it until the page needs its scroll bars, brings no complaint of the
// toolkit's.
TEST(ReportPreview, OpensAndZoomsWithoutToolkitWarnings) {
    ReportRows rows;
    rows.Files(300);
    ToolkitWarnings warnings;
    ShowReportPreview(&MainFrame(), rows.rows());
    ASSERT_TRUE(OpenPreviewFrame());
    RunEventsFor(std::chrono::milliseconds(300));
    wxPrintPreviewBase* preview = OpenPreviewFrame()->GetControlBar()->GetPrintPreview();
    for (int zoom : {200, 35, 100}) {
        preview->SetZoom(zoom);
        RunEventsFor(std::chrono::milliseconds(200));
    }
    OpenPreviewFrame()->Close();
    RunEventsUntil([] { return !OpenPreviewFrame(); });
    for (const std::string& message : warnings.Messages())
        ADD_FAILURE() << message;
}

// Shrinking the preview window as far as the user can drag it leaves the page's scroll bars the room they
// need, so the toolkit does not complain of a negative size.
TEST(ReportPreview, ShrunkAsFarAsItGoesWithoutToolkitWarnings) {
    ReportRows rows;
    rows.Files(300);
    ShowReportPreview(&MainFrame(), rows.rows());
    ASSERT_TRUE(OpenPreviewFrame());
    RunEventsFor(std::chrono::milliseconds(300));
    ToolkitWarnings warnings;
    for (const wxSize size : {wxSize(100, 80), wxSize(1, 1), wxSize(300, 200)}) {
        OpenPreviewFrame()->SetSize(size);
        RunEventsFor(std::chrono::milliseconds(300));
    }
    OpenPreviewFrame()->Close();
    RunEventsUntil([] { return !OpenPreviewFrame(); });
    for (const std::string& message : warnings.Messages())
        ADD_FAILURE() << message;
}
