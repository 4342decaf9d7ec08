#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "tests/support/fresh_settings_store.h"

#include <gtest/gtest.h>

TEST(SettingsLayout, FirstRunReadsEveryNumberAsZero) {
    FreshSettingsStore store;
    for (const NumberSetting& setting :
         {OptionsSettings::SuppressIcons, OptionsSettings::LongDates, OptionsSettings::FilterSetting,
          OptionsSettings::Recurse, ConfirmSettings::Copy, ConfirmSettings::SourceToTarget,
          ConfirmSettings::TargetToSource, ConfirmSettings::CreateFolders, DeletionSettings::Confirm,
          DeletionSettings::Source, DeletionSettings::Target, WindowSettings::Show, WindowSettings::Flags}) {
        EXPECT_EQ(setting.fallback, 0u);
        EXPECT_EQ(ReadSetting(setting), 0u) << setting.name;
    }
}

TEST(SettingsLayout, ColumnWidthsUseTheirDefaultForAStoredZero) {
    FreshSettingsStore store;
    const int defaults[kColumnCount] = {150, 120, 20, 120, 150};
    for (int column = 0; column < kColumnCount; ++column) {
        EXPECT_EQ(ColumnWidthValueName(column), "Column " + std::to_string(column));
        EXPECT_EQ(ColumnWidthFromStored(column, 0), defaults[column]);
    }
    EXPECT_EQ(ColumnWidthFromStored(2, 5), 5);
    CRegistryKey key(SettingsKeys::ColumnWidths);
    key.WriteDword(ColumnWidthValueName(2), 0);
    EXPECT_EQ(ColumnWidthFromStored(2, key.ReadDword(ColumnWidthValueName(2))), 20);
}

TEST(SettingsLayout, GroupsShareTheFrameworkRootWhateverTheCase) {
    FreshSettingsStore store;
    WriteSetting(WindowSettings::Top, 0xFFFFFFF6); // -10 as two's complement
    CRegistryKey frameworkSpelling("Software\\Brenvik\\Quendril\\Window");
    EXPECT_EQ(static_cast<std::int32_t>(frameworkSpelling.ReadDword("TOP")), -10);
    EXPECT_EQ(HistoryValueName(3), "Line3");
    EXPECT_EQ(RecentFileValueName(0), "File0");
}
