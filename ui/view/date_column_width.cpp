#include "ui/view/date_column_width.h"

#include "core/settings/settings_layout.h"
#include "core/system/date_text_samples.h"
#include "core/view/file_row_geometry.h"
#include "ui/view/file_list_ctrl.h"

#include <wx/dcclient.h>
#include <wx/vscroll.h>

int WidestDateText(const CFileListCtrl& list, bool longDates) {
    wxClientDC dc(&list.RowsWindow());
    dc.SetFont(list.RowsWindow().GetFont());
    int widest = 0;
    for (const std::string& text : SampleDateTexts(longDates))
        widest = std::max(widest, dc.GetTextExtent(wxString::FromUTF8(text)).x);
    return widest;
}

int FirstDateColumnWidth(const CFileListCtrl& list) {
    const bool longDates = ReadSetting(OptionsSettings::LongDates) != 0;
    return DateColumnWidthToFit(DefaultColumnWidth(1), WidestDateText(list, longDates));
}

void FitDateColumnsToStyle(CFileListCtrl& list, bool longDates) {
    const int needed = WidestDateText(list, longDates) + kDateTextMargin;
    for (int column : {1, 3})
        if (list.GetColumnWidth(column) < needed)
            list.SetColumnWidth(column, needed);
}
