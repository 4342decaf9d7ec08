#pragma once

// The engine run on two test trees, its rows described one line each.

#include "core/compare/folder_scan.h"
#include "core/settings/settings_layout.h"
#include "tests/support/fresh_settings_store.h"
#include "tests/support/scan_test_host.h"
#include "tests/support/test_tree.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// What a scan shows its host.
struct ScanObserved {
    std::vector<std::string> rows;
    // The pumps of the folder pairs apart from those after every fifth accepted file, which depend on the
    // count before the scan, and the files accepted.
    int pairPumps;
    std::uint64_t accepted;
    int repaints, sourceFiles, targetFiles;
    std::vector<std::string> sourceStatus;
    bool operator==(const ScanObserved&) const = default;
};

// Printed by GoogleTest when two differ.
inline void PrintTo(const ScanObserved& observed, std::ostream* out) {
    *out << observed.rows.size() << " rows, " << observed.pairPumps << " pair pumps, " << observed.accepted
         << " accepted, " << observed.repaints << " repaints, " << observed.sourceFiles << "/"
         << observed.targetFiles << " files";
    for (const std::string& row : observed.rows)
        *out << "\n  " << row;
}

inline constexpr std::time_t kNoon = 1700000000; // 2023-11-14, a time with no daylight-saving change near it

class FolderScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSetting(OptionsSettings::FilterSetting, 0);
        WriteSetting(OptionsSettings::LongDates, 0);
    }

    // One line per row: kind, source folder and name, target folder and name (folders relative to the
    // tree roots, "S" and "T" standing for them), direction, mark, tag.
    std::vector<std::string> Scan(const std::string& filter = "*.*") {
        return ScanFolders(source.root(), target.root(), filter);
    }

    // Without a test's own doings at the pump, every scan runs twice, with workers reading ahead and with
    // the walk alone, and must give the same rows, pumps, repaints and status texts. A test that acts at
    // the pump runs once, with workers.
    std::vector<std::string> ScanFolders(const std::string& sourceFolder, const std::string& targetFolder,
                                         const std::string& filter = "*.*") {
        const std::vector<std::string> rows = ScanWith(readAhead, sourceFolder, targetFolder, filter);
        if (host.onPump)
            return rows;
        const ScanObserved withWorkers = Observe();
        ScanWith(ReadAheadTuning{0}, sourceFolder, targetFolder, filter);
        EXPECT_EQ(Observe(), withWorkers) << "the walk alone lists otherwise";
        return rows;
    }

    std::vector<std::string> ScanWith(const ReadAheadTuning& tuning, const std::string& sourceFolder,
                                      const std::string& targetFolder, const std::string& filter) {
        host.rows.DeleteAllFileItems();
        host.pumps = 0;
        host.repaints = 0;
        host.sourceStatus.clear();
        host.rows.ResetCounters();
        acceptedBefore = AcceptedFileCount();
        CompareFolderPair(host, sourceFolder, targetFolder, filter, tuning, &statistics);
        host.rows.RecountTagged();
        return Describe();
    }

    ScanObserved Observe() const {
        const std::uint64_t after = AcceptedFileCount();
        const int filePumps = static_cast<int>(after / 5 - acceptedBefore / 5);
        return {Describe(),       host.pumps - filePumps,   after - acceptedBefore,
                host.repaints,    host.rows.SourceFiles(), host.rows.TargetFiles(),
                host.sourceStatus};
    }

    std::vector<std::string> Describe() const {
        std::vector<std::string> lines;
        for (int row = 0; row < host.rows.GetItemCount(); ++row) {
            const CFileItem& item = *host.rows.GetItemData(row);
            std::string kind = item.m_bFolderRow              ? "folder"
                               : item.m_strSourceName.empty() ? "target-only"
                               : item.m_strTargetName.empty() ? "source-only"
                                                              : "pair";
            lines.push_back(
                kind + " " + Relative(item.m_strSourceFolder.str(), source, "S") + ":" +
                std::string(item.m_strSourceName.view()) + " " +
                Relative(item.m_strTargetFolder.str(), target, "T") + ":" +
                std::string(item.m_strTargetName.view()) + " " + std::to_string(item.m_nDirection) + " " +
                std::string(host.rows.GetMarkText(row)) + " " + std::to_string(host.rows.GetTagMark(row)));
        }
        return lines;
    }

    static std::string Relative(std::string_view folder, const TestTree& tree, const std::string& label) {
        if (folder.substr(0, tree.root().size()) == tree.root())
            return label + std::string(folder.substr(tree.root().size()));
        return std::string(folder);
    }

    FreshSettingsStore store;
    TestTree source;
    TestTree target;
    ScanTestHost host;
    // Three workers whatever the machine, so the read-ahead is tried on one or two cores too.
    ReadAheadTuning readAhead{3};
    ReadAheadStatistics statistics;
    std::uint64_t acceptedBefore = 0;
};
