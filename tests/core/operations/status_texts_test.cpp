#include "core/compare/folder_scan.h"
#include "core/operations/status_texts.h"
#include "core/operations/tagging.h"
#include "core/settings/settings_layout.h"
#include "tests/support/fresh_settings_store.h"
#include "tests/support/scan_test_host.h"
#include "tests/support/test_tree.h"

#include <gtest/gtest.h>

namespace {

constexpr std::time_t kNoon = 1700000000;

TEST(StatusTexts, CountPanesFollowAComparisonAndTheTags) {
    FreshSettingsStore store;
    TestTree source;
    TestTree target;
    for (const char* name : {"n1", "n2", "n3"}) { // newer in the source
        source.file(name, kNoon + 60);
        target.file(name, kNoon);
    }
    source.file("older", kNoon); // newer in the target
    target.file("older", kNoon + 1);
    for (const char* name : {"e1", "e2", "e3", "e4"}) { // the same second
        source.file(name, kNoon, 100);
        target.file(name, kNoon, 900'000'000);
    }
    source.file("s1", kNoon);
    source.file("s2", kNoon);
    target.file("t1", kNoon);

    ScanTestHost host;
    EXPECT_EQ(SourcePaneText(host.rows), "0 of 0 file(s) selected");
    EXPECT_EQ(TargetPaneText(host.rows), "0 of 0 file(s) selected");

    CompareFolderPair(host, source.root(), target.root(), "*");
    host.rows.RecountTagged();
    EXPECT_EQ(SourcePaneText(host.rows), "5 of 10 file(s) selected");
    EXPECT_EQ(TargetPaneText(host.rows), "2 of 9 file(s) selected");

    UntagAllRows(host.rows, {});
    EXPECT_EQ(SourcePaneText(host.rows), "0 of 10 file(s) selected");
    EXPECT_EQ(TargetPaneText(host.rows), "0 of 9 file(s) selected");

    int older = -1;
    for (int row = 0; row < host.rows.GetItemCount(); ++row)
        if (host.rows.GetItemData(row)->m_strSourceName.view() == "older")
            older = row;
    ASSERT_GE(older, 0);
    ASSERT_TRUE(ToggleRowTag(host.rows, older));
    EXPECT_EQ(SourcePaneText(host.rows), "0 of 10 file(s) selected");
    EXPECT_EQ(TargetPaneText(host.rows), "1 of 9 file(s) selected");
}

// What a comparison found, as announced: file rows only (the folder rows are not files), those whose copies
// differ, one file in the singular, and a stopped comparison told apart.
TEST(StatusTexts, ComparisonResultCountsFileRowsAndDifferences) {
    TestTree source;
    TestTree target;
    source.file("same", kNoon);
    target.file("same", kNoon);
    source.file("sub/newer", kNoon + 60);
    target.file("sub/newer", kNoon);
    source.file("only", kNoon);

    ScanTestHost empty;
    EXPECT_EQ(ComparisonResultText(empty.rows, false), "Comparison finished: 0 files, 0 differ");

    ScanTestHost one;
    CompareFolderPair(one, source.root() + "/sub", target.root() + "/sub", "*");
    EXPECT_EQ(ComparisonResultText(one.rows, false), "Comparison finished: 1 file, 1 differs");

    ScanTestHost host;
    host.recurse = true;
    CompareFolderPair(host, source.root(), target.root(), "*");
    EXPECT_EQ(ComparisonResultText(host.rows, false), "Comparison finished: 3 files, 2 differ");
    EXPECT_EQ(ComparisonResultText(host.rows, true), "Comparison stopped: 3 files, 2 differ");
    host.rows.RecountTagged();
    EXPECT_EQ(TaggedCountsText(host.rows),
              "Source: 2 of 3 file(s) selected. Target: 0 of 2 file(s) selected.");
}

TEST(StatusTexts, FilterPaneNamesTheStoredFilterAtEachCall) {
    FreshSettingsStore store;
    EXPECT_EQ(FilterPaneText(), "All files") << "first run";
    const struct {
        std::uint32_t stored;
        const char* text;
    } cases[] = {
        {1, "MATCHING"}, {2, "UNMATCHED"}, {0, "All files"}, {7, "UNMATCHED"}, {0xFFFFFFFF, "UNMATCHED"},
    };
    for (const auto& c : cases) {
        WriteSetting(OptionsSettings::FilterSetting, c.stored);
        EXPECT_EQ(FilterPaneText(), c.text) << c.stored;
    }
}

} // namespace
