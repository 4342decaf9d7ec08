#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Every key and value the program keeps in the settings store, with its type and default. Readers and
// writers go through these names; no other file spells a key path or a value name.

inline constexpr std::string_view kSettingsRoot = "software\\Brenvik\\Quendril";

struct NumberSetting {
    std::string_view key;
    std::string_view name;
    std::uint32_t fallback; // what the program uses when the value is absent
};

struct TextSetting {
    std::string_view key;
    std::string_view name;
};

namespace SettingsKeys {
inline constexpr std::string_view Options = "software\\Brenvik\\Quendril\\Options";
inline constexpr std::string_view Confirm = "software\\Brenvik\\Quendril\\Confirm";
inline constexpr std::string_view Deletions = "software\\Brenvik\\Quendril\\Deletions";
inline constexpr std::string_view ColumnWidths = "software\\Brenvik\\Quendril\\Column Widths";
inline constexpr std::string_view SourceHistory = "software\\Brenvik\\Quendril\\Source History";
inline constexpr std::string_view TargetHistory = "software\\Brenvik\\Quendril\\Target History";
inline constexpr std::string_view FileTypesHistory = "software\\Brenvik\\Quendril\\File Types History";
inline constexpr std::string_view Window = "software\\Brenvik\\Quendril\\Window";
// The toolbar's docking state, under the profile name "Window\Toolbar".
inline constexpr std::string_view ToolbarSummary = "Software\\Brenvik\\Quendril\\Window\\Toolbar-Summary";
inline constexpr std::string_view ToolbarBar0 = "Software\\Brenvik\\Quendril\\Window\\Toolbar-Bar0";
inline constexpr std::string_view RecentFileList = "Software\\Brenvik\\Quendril\\Recent File List";
inline constexpr std::string_view FrameworkSettings = "Software\\Brenvik\\Quendril\\Settings";
} // namespace SettingsKeys

namespace OptionsSettings {
inline constexpr NumberSetting SuppressIcons{SettingsKeys::Options, "Suppress Icons", 0};
inline constexpr NumberSetting LongDates{SettingsKeys::Options, "Long dates", 0};
inline constexpr NumberSetting FilterSetting{SettingsKeys::Options, "Filter setting", 0};
inline constexpr NumberSetting Recurse{SettingsKeys::Options, "Recurse", 0};
} // namespace OptionsSettings

// "Filter setting" values.
enum FilterSettingValue : std::uint32_t { FILTER_ALL = 0, FILTER_MATCHING = 1, FILTER_UNMATCHED = 2 };

namespace ConfirmSettings {
inline constexpr NumberSetting Copy{SettingsKeys::Confirm, "Copy", 0};
inline constexpr NumberSetting SourceToTarget{SettingsKeys::Confirm, "Source to Target", 0};
inline constexpr NumberSetting TargetToSource{SettingsKeys::Confirm, "Target to Source", 0};
inline constexpr NumberSetting CreateFolders{SettingsKeys::Confirm, "Create Folders", 0};
} // namespace ConfirmSettings

namespace DeletionSettings {
inline constexpr NumberSetting Confirm{SettingsKeys::Deletions, "Confirm", 0};
inline constexpr NumberSetting Source{SettingsKeys::Deletions, "Source", 0};
inline constexpr NumberSetting Target{SettingsKeys::Deletions, "Target", 0};
} // namespace DeletionSettings

namespace WindowSettings {
inline constexpr NumberSetting Top{SettingsKeys::Window, "top", 0};
inline constexpr NumberSetting Right{SettingsKeys::Window, "right", 0};
inline constexpr NumberSetting Left{SettingsKeys::Window, "left", 0};
inline constexpr NumberSetting Bottom{SettingsKeys::Window, "bottom", 0};
inline constexpr NumberSetting Show{SettingsKeys::Window, "show", 0};
inline constexpr NumberSetting Flags{SettingsKeys::Window, "flags", 0};
} // namespace WindowSettings

// The docking state of the main window's bars, under the profile name "Window\Toolbar": the summary holds
// the number of bars, the screen size they were saved on and whether the status bar shows; each bar's
// section its identifier, whether it shows, and where it is docked.
namespace BarStateSettings {
inline constexpr NumberSetting Bars{SettingsKeys::ToolbarSummary, "Bars", 0};
inline constexpr NumberSetting ScreenCX{SettingsKeys::ToolbarSummary, "ScreenCX", 0};
inline constexpr NumberSetting ScreenCY{SettingsKeys::ToolbarSummary, "ScreenCY", 0};
inline constexpr NumberSetting StatusBarVisible{SettingsKeys::ToolbarSummary, "StatusBar", 0};
inline constexpr NumberSetting BarId{SettingsKeys::ToolbarBar0, "BarID", 0};
inline constexpr NumberSetting Visible{SettingsKeys::ToolbarBar0, "Visible", 0};
inline constexpr TextSetting Docking{SettingsKeys::ToolbarBar0, "Docking"};
} // namespace BarStateSettings

namespace FrameworkSettings {
inline constexpr NumberSetting PreviewPages{SettingsKeys::FrameworkSettings, "PreviewPages", 0};
} // namespace FrameworkSettings

// The file list has five columns; their widths are "Column 0" to "Column 4" under Column Widths.
inline constexpr int kColumnCount = 5;
std::string ColumnWidthValueName(int column);
int DefaultColumnWidth(int column);
// The stored width of a column, or its default when the stored value is 0 or absent.
int ColumnWidthFromStored(int column, std::uint32_t stored);

// History entries are "Line0", "Line1", ... under their history's key; the list ends at the first gap.
std::string HistoryValueName(int index);

// "File%d" entries of the framework's recent-file list.
std::string RecentFileValueName(int index);

// One read or write of one value, each through its own key object.
std::uint32_t ReadSetting(const NumberSetting& setting);
void WriteSetting(const NumberSetting& setting, std::uint32_t value);
