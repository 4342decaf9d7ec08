#pragma once

#include <string>
#include <vector>

class wxString;
class wxWindow;

// The text that tells the user which settings could not be saved, one line for each kind of setting among
// the keys (key paths as a SettingsSaveReport answers them).
wxString LostSettingsText(const std::vector<std::string>& lostKeys);

// One program message over owner naming the settings that could not be saved; nothing when none were lost.
void ReportLostSettings(const std::vector<std::string>& lostKeys, wxWindow* owner);
