#include "ui/view/date_column_width.h"

#include "core/settings/settings_layout.h"
#include "core/system/date_text_samples.h"
#include "core/view/file_row_geometry.h"
#include "ui/view/file_list_ctrl.h"

#include <wx/vscroll.h>

int FirstDateColumnWidth(const CFileListCtrl& list) {
    const bool longDates = ReadSetting(OptionsSettings::LongDates) != 0;
    int widest = 0;
    for (const std::string& text : SampleDateTexts(longDates))
        widest = std::max(widest, list.RowsWindow().GetTextExtent(wxString::FromUTF8(text)).x);
    return DateColumnWidthToFit(DefaultColumnWidth(1), widest);
}
