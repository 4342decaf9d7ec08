#include "ui/view/column_fit.h"

#include "core/rows/file_row_store.h"
#include "core/settings/settings_layout.h"
#include "core/view/file_row_geometry.h"
#include "ui/common/shown_text.h"
#include "ui/view/date_column_width.h"
#include "ui/view/file_list_ctrl.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>
#include <wx/dcclient.h>
#include <wx/vscroll.h>

namespace {

// Room after a name, as a date has after it.
constexpr int kNameMargin = kDateTextMargin;

// Text widths in a DC estimated from the widths of their characters, each measured once: measuring every
// name of a long list with the toolkit would take seconds.
class WidthEstimate {
public:
    explicit WidthEstimate(wxDC& dc) : m_dc(dc) {}
    double Of(const wxString& text) {
        double width = 0;
        for (wxUniChar c : text)
            width += Advance(c.GetValue());
        return width;
    }

private:
    double Advance(wxUniChar::value_type c) {
        auto [at, added] = m_advances.try_emplace(c, 0.0);
        // Ten in a row, so that the rounding of one measure hardly counts.
        if (added)
            at->second = m_dc.GetTextExtent(wxString(wxUniChar(c), 10)).x / 10.0;
        return at->second;
    }

    wxDC& m_dc;
    std::unordered_map<wxUniChar::value_type, double> m_advances;
};

// The widest of the name texts of one side, source (column 0) or target (column 4). Column 0's folder rows
// are left out: their folder runs on over the middle columns.
int WidestName(const CFileListCtrl& list, bool sourceSide) {
    wxClientDC dc(&list.RowsWindow());
    dc.SetFont(list.RowsWindow().GetFont());
    const FileRowStore& rows = list.Rows();
    auto nameOf = [sourceSide](const CFileItem& item) {
        return ShownText(sourceSide ? item.SourceNameText() : item.TargetNameText());
    };
    WidthEstimate estimate(dc);
    std::vector<std::pair<double, int>> estimates;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        const CFileItem* item = rows.GetItemData(row);
        if (!item || (sourceSide && item->m_bFolderRow))
            continue;
        if (const wxString name = nameOf(*item); !name.empty())
            estimates.emplace_back(estimate.Of(name), row);
    }
    if (estimates.empty())
        return 0;
    // Only the texts estimated widest are measured: kerning makes a text at most a few per cent narrower
    // than its characters, so the widest is among them unless a great many names are about as wide.
    constexpr std::size_t kMeasured = 200;
    const std::size_t count = std::min(kMeasured, estimates.size());
    std::partial_sort(estimates.begin(), estimates.begin() + count, estimates.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    int measured = 0;
    for (std::size_t i = 0; i < count; ++i)
        measured = std::max(measured, dc.GetTextExtent(nameOf(*rows.GetItemData(estimates[i].second))).x);
    return measured;
}

// Whether the rows show long dates: the style they were listed in, or the chosen one while there are none.
bool RowsShowLongDates(const FileRowStore& rows) {
    for (int row = 0; row < rows.GetItemCount(); ++row)
        if (const CFileItem* item = rows.GetItemData(row); item && !item->m_bFolderRow)
            return item->m_bLongDates != 0;
    return ReadSetting(OptionsSettings::LongDates) != 0;
}

} // namespace

int ColumnWidthToFit(const CFileListCtrl& list, int column) {
    int contents = 0;
    switch (column) {
    case 0:
        contents =
            RowGeometry(0, 0, list.Widths(), false).firstText.left + WidestName(list, true) + kNameMargin;
        break;
    case 1:
    case 3:
        contents = WidestDateText(list, RowsShowLongDates(list.Rows())) + kDateTextMargin;
        break;
    case 2:
        contents = kIconSize + 4;
        break;
    case 4:
        contents = WidestName(list, false) + kNameMargin;
        break;
    default:
        return list.GetColumnWidth(column);
    }
    return std::max(contents, list.HeadingWidth(column));
}
