#include "core/settings/history_rules.h"
#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "tests/support/fresh_settings_store.h"

#include <gtest/gtest.h>

using Entries = std::vector<std::string>;

class HistoryStore : public ::testing::Test {
protected:
    void Store(int index, std::string_view text) {
        CRegistryKey key(SettingsKeys::SourceHistory);
        key.WriteString(HistoryValueName(index), text);
    }
    std::string Stored(int index) {
        CRegistryKey key(SettingsKeys::SourceHistory);
        std::string text;
        key.ReadString(HistoryValueName(index), text);
        return text;
    }

    FreshSettingsStore m_store;
};

TEST_F(HistoryStore, ReadingStopsAtTheFirstAbsentOrEmptyValue) {
    EXPECT_EQ(ReadStoredHistory(SettingsKeys::SourceHistory), Entries{});
    Store(0, "/home/a");
    Store(1, "/home/b");
    Store(2, "");
    Store(3, "/home/d");
    EXPECT_EQ(ReadStoredHistory(SettingsKeys::SourceHistory), (Entries{"/home/a", "/home/b"}));

    Store(0, "");
    EXPECT_EQ(ReadStoredHistory(SettingsKeys::SourceHistory), Entries{});
}

TEST_F(HistoryStore, StoredDuplicatesLoadUnchanged) {
    Store(0, "x");
    Store(1, "y");
    Store(2, "x");
    EXPECT_EQ(ReadStoredHistory(SettingsKeys::SourceHistory), (Entries{"x", "y", "x"}));
}

// Saving writes the list's entries and nothing else: values beyond the list's length stay as stored, a
// gap included.
TEST_F(HistoryStore, SavingLeavesTheStoredValuesBeyondTheListUntouched) {
    Store(0, "t0");
    Store(1, "t1");
    Store(3, "t3");
    Entries entries = ReadStoredHistory(SettingsKeys::SourceHistory);
    ASSERT_EQ(entries, (Entries{"t0", "t1"}));
    AddToHistory(entries, "tnew");
    WriteStoredHistory(SettingsKeys::SourceHistory, entries);
    const Entries stored = {Stored(0), Stored(1), Stored(2), Stored(3), Stored(4)};
    EXPECT_EQ(stored, (Entries{"tnew", "t0", "t1", "t3", ""}));

    WriteStoredHistory(SettingsKeys::SourceHistory, {"1", "2", "3", "4", "5"});
    WriteStoredHistory(SettingsKeys::SourceHistory, {"new", "1"});
    for (int index = 2; index < 5; ++index)
        EXPECT_EQ(Stored(index), std::to_string(index + 1)) << index;
}

TEST_F(HistoryStore, EachBoxKeepsItsOwnList) {
    WriteStoredHistory(SettingsKeys::SourceHistory, {"/src"});
    WriteStoredHistory(SettingsKeys::FileTypesHistory, {"*.txt *.doc"});
    EXPECT_EQ(ReadStoredHistory(SettingsKeys::SourceHistory), Entries{"/src"});
    EXPECT_EQ(ReadStoredHistory(SettingsKeys::TargetHistory), Entries{});
    EXPECT_EQ(ReadStoredHistory(SettingsKeys::FileTypesHistory), Entries{"*.txt *.doc"});
}

TEST(AddToHistory, MovesTheFirstExactMatchToTheTop) {
    const struct {
        const char* what;
        Entries before;
        const char* text;
        bool added;
        Entries after;
    } cases[] = {
        {"new text on an empty list", {}, "A", true, {"A"}},
        {"new text goes on top", {"A", "B"}, "C", true, {"C", "A", "B"}},
        {"a listed text moves up", {"A", "B"}, "B", true, {"B", "A"}},
        {"the top entry again changes nothing", {"B", "A"}, "B", true, {"B", "A"}},
        {"another letter case is another entry",
         {"/Home/A", "B"},
         "/home/a",
         true,
         {"/home/a", "/Home/A", "B"}},
        {"a trailing space is another entry", {"*.*"}, "*.* ", true, {"*.* ", "*.*"}},
        {"only the first of stored duplicates goes", {"x", "y", "x"}, "x", true, {"x", "y", "x"}},
        {"stored duplicates below the top", {"y", "x", "z", "x"}, "x", true, {"x", "y", "z", "x"}},
        {"an empty text adds nothing", {"A", "B"}, "", false, {"A", "B"}},
    };
    for (const auto& c : cases) {
        Entries entries = c.before;
        EXPECT_EQ(AddToHistory(entries, c.text), c.added) << c.what;
        EXPECT_EQ(entries, c.after) << c.what;
    }
}

TEST(DropDownHeight, ShowsThreeToTenRowsPlusTwo) {
    const struct {
        int entries;
        int rows;
    } cases[] = {{0, 3}, {2, 3}, {3, 3}, {4, 4}, {9, 9}, {10, 10}, {11, 10}, {25, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(DropDownRows(c.entries, kHistoryDropMinRows, kHistoryDropMaxRows), c.rows) << c.entries;
        EXPECT_EQ(DropDownHeight(c.entries, 13, kHistoryDropMinRows, kHistoryDropMaxRows), (c.rows + 2) * 13)
            << c.entries;
    }
}
