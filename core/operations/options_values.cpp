#include "core/operations/options_values.h"

#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"

OptionsValues ReadOptionsValues() {
    CRegistryKey key(SettingsKeys::Options);
    OptionsValues values;
    values.m_bSuppressIcons = static_cast<std::int32_t>(key.ReadDword(OptionsSettings::SuppressIcons.name));
    values.m_bLongDates = static_cast<std::int32_t>(key.ReadDword(OptionsSettings::LongDates.name));
    values.m_nFilter = static_cast<std::int32_t>(key.ReadDword(OptionsSettings::FilterSetting.name));
    return values;
}

void WriteOptionsValues(const OptionsValues& values) {
    // One key object, so the three values are committed together.
    CRegistryKey key(SettingsKeys::Options);
    key.WriteDword(OptionsSettings::SuppressIcons.name, static_cast<std::uint32_t>(values.m_bSuppressIcons));
    key.WriteDword(OptionsSettings::LongDates.name, static_cast<std::uint32_t>(values.m_bLongDates));
    key.WriteDword(OptionsSettings::FilterSetting.name, static_cast<std::uint32_t>(values.m_nFilter));
}

bool CheckBoxTicked(std::int32_t member) {
    return member == 1 || member == 2;
}

std::int32_t CheckBoxMember(bool ticked) {
    return ticked ? 1 : 0;
}

bool StoredFlagTicked(std::int32_t member) {
    return member != 0;
}

int SelectedFilterButton(std::int32_t member) {
    return member >= 0 && member < kFilterButtonCount ? member : -1;
}

std::int32_t FilterMember(int selectedButton) {
    return selectedButton >= 0 && selectedButton < kFilterButtonCount ? selectedButton : -1;
}

OptionsControls ControlsFromValues(const OptionsValues& values) {
    return {StoredFlagTicked(values.m_bSuppressIcons), StoredFlagTicked(values.m_bLongDates),
            SelectedFilterButton(values.m_nFilter)};
}

OptionsValues ValuesFromControls(const OptionsControls& controls) {
    return {CheckBoxMember(controls.suppressIcons), CheckBoxMember(controls.longDates),
            FilterMember(controls.filterButton)};
}

OptionsValues CloseOptionsDialog(const OptionsValues& opened, const OptionsControls& closed, bool ok) {
    if (!ok)
        return opened;
    OptionsValues chosen = ValuesFromControls(closed);
    WriteOptionsValues(chosen);
    return chosen;
}
