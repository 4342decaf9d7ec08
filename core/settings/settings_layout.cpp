#include "core/settings/settings_layout.h"

#include "core/settings/registry_key.h"

#include <array>

namespace {
constexpr std::array<int, kColumnCount> kDefaultColumnWidths = {150, 120, 20, 120, 150};
}

std::string ColumnWidthValueName(int column) {
    return "Column " + std::to_string(column);
}

int DefaultColumnWidth(int column) {
    return column >= 0 && column < kColumnCount ? kDefaultColumnWidths[column] : 0;
}

int ColumnWidthFromStored(int column, std::uint32_t stored) {
    return stored == 0 ? DefaultColumnWidth(column) : static_cast<int>(stored);
}

std::string HistoryValueName(int index) {
    return "Line" + std::to_string(index);
}

std::string RecentFileValueName(int index) {
    return "File" + std::to_string(index);
}

std::uint32_t ReadSetting(const NumberSetting& setting) {
    CRegistryKey key(setting.key);
    return key.ReadDword(setting.name);
}

void WriteSetting(const NumberSetting& setting, std::uint32_t value) {
    CRegistryKey key(setting.key);
    key.WriteDword(setting.name, value);
}
