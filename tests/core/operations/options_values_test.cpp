#include "core/operations/options_values.h"
#include "core/operations/status_texts.h"
#include "core/settings/settings_layout.h"
#include "tests/support/folder_scan_fixture.h"
#include "tests/support/fresh_settings_store.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <string>

namespace {

TEST(OptionsExchange, CheckBoxShowsOnlyTwoStatesAndStoresBackZeroOrOne) {
    const struct {
        std::int32_t member;
        bool ticked;
    } cases[] = {
        {0, false}, {1, true}, {2, true}, {3, false}, {-1, false}, {INT_MIN, false}, {INT_MAX, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckBoxTicked(c.member), c.ticked) << c.member;
        EXPECT_EQ(CheckBoxMember(CheckBoxTicked(c.member)), c.ticked ? 1 : 0) << c.member;
    }
}

TEST(OptionsExchange, RadioGroupSelectsTheButtonOfTheMemberOrNone) {
    const struct {
        std::int32_t member;
        int button;
    } cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, -1}, {5, -1}, {-1, -1}, {INT_MIN, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SelectedFilterButton(c.member), c.button) << c.member;
        EXPECT_EQ(FilterMember(c.button), c.button < 0 ? -1 : c.member) << c.member;
    }
}

// The dialog's controls as three letters: the two check boxes ('x' ticked, '-' clear) and the selected
// filter button ('0' to '2', '-' for none).
std::string ControlsText(const OptionsControls& controls) {
    return {controls.suppressIcons ? 'x' : '-', controls.longDates ? 'x' : '-',
            controls.filterButton < 0 ? '-' : static_cast<char>('0' + controls.filterButton)};
}

OptionsControls ControlsOf(std::string_view text) {
    return {text[0] == 'x', text[1] == 'x', text[2] == '-' ? -1 : text[2] - '0'};
}

// "Suppress Icons", "Long dates" and "Filter setting" as the store holds them.
std::string StoredText() {
    return std::to_string(ReadSetting(OptionsSettings::SuppressIcons)) + " " +
           std::to_string(ReadSetting(OptionsSettings::LongDates)) + " " +
           std::to_string(ReadSetting(OptionsSettings::FilterSetting));
}

// One run of the Options command: the stored values before (none on a first run), what the dialog shows,
// what the user leaves in it and how it ends, and what is stored and handed to the file list afterwards.
TEST(OptionsDialogRun, ReadsBeforeOpeningAndWritesOnOkOnly) {
    const struct {
        const char* what;
        std::optional<std::array<std::uint32_t, 3>> before;
        const char* shown;
        const char* closed;
        bool ok;
        const char* stored;
        std::int32_t listSuppressIcons;
        const char* filterPane;
    } cases[] = {
        {"first run, OK without a change", {}, "--0", "--0", true, "0 0 0", 0, "All files"},
        {"choosing Unmatched only", std::array{0u, 0u, 0u}, "--0", "--2", true, "0 0 2", 0, "UNMATCHED"},
        {"suppressing icons, then Cancel", std::array{0u, 1u, 1u}, "-x1", "xx1", false, "0 1 1", 0,
         "MATCHING"},
        {"a stored filter of 5, OK without a choice", std::array{1u, 0u, 5u}, "x--", "x--", true,
         "1 0 4294967295", 1, "UNMATCHED"},
        {"a stored filter of 5, Cancel", std::array{0u, 0u, 5u}, "---", "--0", false, "0 0 5", 0,
         "UNMATCHED"},
        {"a stored -1 selects no filter button", std::array{0u, 0u, 0xFFFFFFFFu}, "---", "--1", true, "0 0 1",
         0, "MATCHING"},
        {"any non-zero check value shows ticked and goes back as 1", std::array{2u, 9u, 0u}, "xx0", "xx0",
         true, "1 1 0", 1, "All files"},
        {"a stored 3 for Long dates shows ticked", std::array{0u, 3u, 0u}, "-x0", "-x0", true, "0 1 0", 0,
         "All files"},
        {"Cancel hands the list the icon value as read", std::array{7u, 0u, 0u}, "x-0", "--0", false, "7 0 0",
         7, "All files"},
    };
    for (const auto& c : cases) {
        FreshSettingsStore store;
        if (c.before) {
            WriteSetting(OptionsSettings::SuppressIcons, (*c.before)[0]);
            WriteSetting(OptionsSettings::LongDates, (*c.before)[1]);
            WriteSetting(OptionsSettings::FilterSetting, (*c.before)[2]);
        }
        const OptionsValues opened = ReadOptionsValues();
        EXPECT_EQ(ControlsText(ControlsFromValues(opened)), c.shown) << c.what;
        const OptionsValues after = CloseOptionsDialog(opened, ControlsOf(c.closed), c.ok);
        EXPECT_EQ(StoredText(), c.stored) << c.what;
        EXPECT_EQ(after.m_bSuppressIcons, c.listSuppressIcons) << c.what;
        EXPECT_EQ(FilterPaneText(), c.filterPane) << c.what;
    }
}

// The dialog shows a stored "Long dates" value ticked exactly when the comparison lists long dates for it.
using OptionsAgreeWithComparison = FolderScanTest;

TEST_F(OptionsAgreeWithComparison, LongDatesBoxTickedExactlyWhenRowsUseLongDates) {
    source.file("a.txt", kNoon);
    for (const std::uint32_t stored : {0u, 1u, 2u, 3u, 9u, 0x80000000u, 0xFFFFFFFFu}) {
        WriteSetting(OptionsSettings::LongDates, stored);
        Scan();
        ASSERT_GT(host.rows.GetItemCount(), 0);
        const bool rowsLong = host.rows.GetItemData(host.rows.GetItemCount() - 1)->m_bLongDates != 0;
        EXPECT_EQ(rowsLong, stored != 0) << stored;
        EXPECT_EQ(ControlsFromValues(ReadOptionsValues()).longDates, rowsLong) << stored;
    }
}

} // namespace
