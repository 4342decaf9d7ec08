#pragma once

// The engine run on two test trees, its rows described one line each.

#include "core/compare/folder_scan.h"
#include "core/settings/settings_layout.h"
#include "tests/support/fresh_settings_store.h"
#include "tests/support/scan_test_host.h"
#include "tests/support/test_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

    std::vector<std::string> ScanFolders(const std::string& sourceFolder, const std::string& targetFolder,
                                         const std::string& filter = "*.*") {
        host.rows.DeleteAllFileItems();
        CompareFolderPair(host, sourceFolder, targetFolder, filter);
        host.rows.RecountTagged();
        return Describe();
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
                kind + " " + Relative(item.m_strSourceFolder.view(), source, "S") + ":" +
                std::string(item.m_strSourceName.view()) + " " +
                Relative(item.m_strTargetFolder.view(), target, "T") + ":" +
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
};
