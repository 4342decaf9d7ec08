#include "ui/view/report_printout.h"

#include "core/rows/file_row_store.h"
#include "core/view/report_lines.h"
#include "ui/common/shown_text.h"

#include "ui/common/user_language.h"
#include <algorithm>
#include <cmath>
#include <wx/dc.h>

namespace {

// Sizes on paper, in millimetres; a font's size is the height of its lines.
constexpr double kMarginMM = 15;
constexpr double kTitleTextMM = 6;
constexpr double kTitleBlockMM = 12; // from the title's top to the first line's top
constexpr double kTextMM = 3.8;
constexpr double kLinePitchMM = 5;
const wxSize kA4MM(210, 297);

// Where each of a line's five columns begins, and the last one ends, as shares of the width between the
// margins: source name, source date, mark, target date, target name.
constexpr double kColumnEdge[] = {0, 0.25, 0.46, 0.54, 0.75, 1.0};
constexpr double kColumnGap = 0.01;

// Millimetres on the page to device units of the DC.
class PageScale {
public:
    PageScale(wxSize deviceSize, wxSize paperMM)
        : m_x(double(deviceSize.x) / paperMM.x), m_y(double(deviceSize.y) / paperMM.y) {}
    int X(double mm) const { return int(std::lround(mm * m_x)); }
    int Y(double mm) const { return int(std::lround(mm * m_y)); }

private:
    double m_x, m_y;
};

wxFont PageFont(int pixelHeight, bool bold) {
    wxFontInfo info(wxSize(0, std::max(1, pixelHeight)));
    info.Family(wxFONTFAMILY_SWISS);
    if (bold)
        info.Bold();
    return wxFont(info);
}

// The text cut short with an ellipsis to fit width: at its end, or at its start for a folder, whose last
// part tells the most.
wxString Fitted(const wxDC& dc, const wxString& text, int width, bool keepEnd) {
    if (dc.GetTextExtent(text).x <= width)
        return text;
    const wxString ellipsis = wxString::FromUTF8("\u2026");
    wxArrayInt extents; // extents[n]: the width of the first n + 1 characters
    if (width <= dc.GetTextExtent(ellipsis).x || !dc.GetPartialTextExtents(text, extents))
        return {};
    const std::size_t length = text.size();
    // The width of the first or last n characters.
    const auto keptWidth = [&](std::size_t n) {
        if (n == 0)
            return 0;
        return keepEnd ? extents.back() - (n < length ? extents[length - n - 1] : 0) : extents[n - 1];
    };
    const auto shortened = [&](std::size_t n) {
        return keepEnd ? ellipsis + text.Right(n) : text.Left(n) + ellipsis;
    };
    const int room = width - dc.GetTextExtent(ellipsis).x;
    std::size_t kept = 0;
    while (kept < length && keptWidth(kept + 1) <= room)
        ++kept;
    while (kept > 0 && dc.GetTextExtent(shortened(kept)).x > width)
        --kept;
    return shortened(kept);
}

void DrawFitted(wxDC& dc, const wxString& text, int x, int y, int width, bool keepEnd = false) {
    if (!text.empty())
        dc.DrawText(Fitted(dc, text, width, keepEnd), x, y);
}

} // namespace

ReportPrintout::ReportPrintout(const FileRowStore& rows)
    : wxPrintout(TranslatedText(kReportTitle)), m_rows(rows) {}

wxSize ReportPrintout::PaperSizeMM() const {
    int width = 0, height = 0;
    GetPageSizeMM(&width, &height);
    if (width > 0 && height > 0)
        return {width, height};
    int ppiX = 0, ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    GetPageSizePixels(&width, &height);
    if (ppiX > 0 && ppiY > 0 && width > 0 && height > 0)
        return {int(std::lround(width * 25.4 / ppiX)), int(std::lround(height * 25.4 / ppiY))};
    return kA4MM;
}

int ReportPrintout::RowsPerPage() const {
    double room = PaperSizeMM().y - 2 * kMarginMM - kTitleBlockMM;
    return std::max(1, int(room / kLinePitchMM));
}

int ReportPrintout::PageCount() const {
    return ReportPageCount(m_rows.GetItemCount(), RowsPerPage());
}

void ReportPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = PageCount();
}

bool ReportPrintout::HasPage(int page) {
    return page >= 1 && page <= PageCount();
}

bool ReportPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page))
        return false;
    const wxSize device = dc->GetSize();
    const PageScale scale(device, PaperSizeMM());
    const int left = scale.X(kMarginMM);
    const int width = device.x - 2 * left;
    const int top = scale.Y(kMarginMM);
    dc->SetTextForeground(*wxBLACK);
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    dc->SetFont(PageFont(scale.Y(kTitleTextMM), true));
    DrawFitted(*dc, TranslatedText(kReportTitle), left, top, width);

    int columnX[std::size(kColumnEdge)];
    for (std::size_t edge = 0; edge < std::size(kColumnEdge); ++edge)
        columnX[edge] = left + int(std::lround(kColumnEdge[edge] * width));
    const int gap = int(std::lround(kColumnGap * width));
    const wxFont fileFont = PageFont(scale.Y(kTextMM), false);
    const wxFont folderFont = PageFont(scale.Y(kTextMM), true);

    const ReportPageRows rows = RowsOnReportPage(page, m_rows.GetItemCount(), RowsPerPage());
    for (int row = rows.first; row < rows.end; ++row) {
        const int y = top + scale.Y(kTitleBlockMM + (row - rows.first) * kLinePitchMM);
        const ReportLine line = ReportLineOfRow(m_rows, row);
        const CFileItem* item = m_rows.GetItemData(row);
        if (item && item->m_bFolderRow) {
            // A folder row's two folders each take their side's name and date columns.
            dc->SetFont(folderFont);
            DrawFitted(*dc, ShownText(line[0]), columnX[0], y, columnX[2] - columnX[0] - gap, true);
            DrawFitted(*dc, ShownText(line[4]), columnX[3], y, columnX[5] - columnX[3], true);
            continue;
        }
        dc->SetFont(fileFont);
        for (int column : {0, 1, 3, 4})
            DrawFitted(*dc, ShownText(line[column]), columnX[column], y,
                       columnX[column + 1] - columnX[column] - (column == 4 ? 0 : gap));
        const wxString mark = ShownText(line[2]);
        const int markX = (columnX[2] + columnX[3] - dc->GetTextExtent(mark).x) / 2;
        dc->DrawText(mark, markX, y);
    }
    return true;
}
