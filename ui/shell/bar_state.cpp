#include "ui/shell/bar_state.h"

#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "core/shell/command_ids.h"

#include <wx/aui/framemanager.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

void SaveBarState(wxFrame& frame, wxAuiManager& bars) {
    wxRect screen = wxDisplay(0u).GetGeometry();
    {
        CRegistryKey summary(SettingsKeys::ToolbarSummary);
        summary.WriteDword(BarStateSettings::Bars.name, 1);
        summary.WriteDword(BarStateSettings::ScreenCX.name, static_cast<std::uint32_t>(screen.width));
        summary.WriteDword(BarStateSettings::ScreenCY.name, static_cast<std::uint32_t>(screen.height));
        wxStatusBar* status = frame.GetStatusBar();
        summary.WriteDword(BarStateSettings::StatusBarVisible.name, status && status->IsShown() ? 1 : 2);
    }
    CRegistryKey bar(SettingsKeys::ToolbarBar0);
    bar.WriteDword(BarStateSettings::BarId.name, ID_VIEW_TOOLBAR);
    wxAuiPaneInfo& toolbar = bars.GetPane("Toolbar");
    bar.WriteDword(BarStateSettings::Visible.name, toolbar.IsOk() && toolbar.IsShown() ? 1 : 2);
    bar.WriteString(BarStateSettings::Docking.name, bars.SavePerspective().utf8_string());
}

void LoadBarState(wxFrame& frame, wxAuiManager& bars) {
    std::uint32_t barCount, statusVisible;
    {
        CRegistryKey summary(SettingsKeys::ToolbarSummary);
        barCount = summary.ReadDword(BarStateSettings::Bars.name);
        statusVisible = summary.ReadDword(BarStateSettings::StatusBarVisible.name);
    }
    if (barCount == 0)
        return;
    std::string docking;
    std::uint32_t toolbarVisible;
    {
        CRegistryKey bar(SettingsKeys::ToolbarBar0);
        bar.ReadString(BarStateSettings::Docking.name, docking);
        toolbarVisible = bar.ReadDword(BarStateSettings::Visible.name);
    }
    if (!docking.empty())
        bars.LoadPerspective(wxString::FromUTF8(docking), false);
    wxAuiPaneInfo& toolbar = bars.GetPane("Toolbar");
    if (toolbar.IsOk() && toolbarVisible != 0)
        toolbar.Show(toolbarVisible == 1);
    bars.Update();
    if (wxStatusBar* status = frame.GetStatusBar(); status && statusVisible != 0) {
        status->Show(statusVisible == 1);
        frame.SendSizeEvent();
    }
}
