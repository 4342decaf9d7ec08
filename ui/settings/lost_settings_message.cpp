#include "ui/settings/lost_settings_message.h"

#include "core/settings/settings_database.h"
#include "core/settings/settings_layout.h"
#include "ui/common/program_message.h"

#include <algorithm>
#include <wx/intl.h>
#include <wx/string.h>

namespace {

// What the user calls the settings a key holds; keys of one kind share a line.
wxString SettingsName(const std::string& keyPath) {
    const std::string folded = FoldSettingsName(keyPath);
    const auto is = [&folded](std::string_view key) { return folded == FoldSettingsName(key); };
    if (is(SettingsKeys::Window))
        return _("The window's size and position");
    if (is(SettingsKeys::ToolbarSummary) || is(SettingsKeys::ToolbarBar0))
        return _("The toolbar and the status bar");
    if (is(SettingsKeys::ColumnWidths))
        return _("The widths of the list's columns");
    if (is(SettingsKeys::SourceHistory))
        return _("The list of source folders");
    if (is(SettingsKeys::TargetHistory))
        return _("The list of target folders");
    if (is(SettingsKeys::FileTypesHistory))
        return _("The list of file types");
    if (is(SettingsKeys::Options))
        return _("The options");
    if (is(SettingsKeys::Confirm) || is(SettingsKeys::Deletions))
        return _("The confirmation choices");
    return _("Other settings");
}

} // namespace

wxString LostSettingsText(const std::vector<std::string>& lostKeys) {
    std::vector<wxString> names;
    for (const std::string& key : lostKeys) {
        wxString name = SettingsName(key);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    wxString text = _("These settings could not be saved:");
    text += "\n";
    for (const wxString& name : names)
        text += "\n" + name;
    text += "\n\n";
    text += _("Another program may be holding the settings file.");
    return text;
}

void ReportLostSettings(const std::vector<std::string>& lostKeys, wxWindow* owner) {
    if (!lostKeys.empty())
        ShowProgramMessage(LostSettingsText(lostKeys), owner);
}
