#include "ui/view/options_command.h"

#include "core/operations/options_values.h"
#include "core/settings/settings_database.h"
#include "ui/settings/lost_settings_message.h"
#include "ui/view/date_column_width.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/options_dialog.h"

#include <wx/app.h>
#include <wx/toplevel.h>

void RunOptionsCommand(wxWindow* parent, CFileListCtrl& list) {
    // The dialog belongs to the main window, whichever of its windows the command came from.
    wxWindow* owner = parent ? wxGetTopLevelParent(parent) : wxTheApp->GetTopWindow();
    COptionsDlg dialog(owner);
    const OptionsValues opened = ReadOptionsValues();
    dialog.m_bSuppressIcons = opened.m_bSuppressIcons;
    dialog.m_bLongDates = opened.m_bLongDates;
    dialog.m_nFilter = opened.m_nFilter;
    const bool ok = dialog.ShowModal() == wxID_OK;
    OptionsValues chosen;
    ReportLostSettings(
        LostSettingsOf([&] { chosen = CloseOptionsDialog(opened, dialog.ShownControls(), ok); }), owner);
    // Rows already drawn keep their icons until they are next drawn.
    list.m_bSuppressIcons = chosen.m_bSuppressIcons;
    // The next comparison's dates fit their columns.
    if ((chosen.m_bLongDates != 0) != (opened.m_bLongDates != 0))
        FitDateColumnsToStyle(list, chosen.m_bLongDates != 0);
}
