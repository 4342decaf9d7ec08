#include "core/compare/folder_scan.h"
#include "core/remote/remote_folder_text.h"
#include "core/remote/ssh_transport.h"
#include "core/settings/settings_layout.h"
#include "tests/support/fake_ssh.h"
#include "tests/support/fresh_settings_store.h"
#include "tests/support/odd_trees.h"
#include "tests/support/scan_test_host.h"
#include "tests/support/test_tree.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The comparison with either side on a server reached through the transport, against the same comparison
// of the local folders: each run's rows, one line each with their folders relative to the top folders.
class RemoteScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSetting(OptionsSettings::FilterSetting, 0);
        WriteSetting(OptionsSettings::LongDates, 0);
        host.transport = &transport;
    }

    static std::string Remote(const TestTree& tree, const std::string& below = {}) {
        return CanonicalFolderText({"", "localhost", 0, tree.root() + below, false});
    }

    std::vector<std::string> Scan(const std::string& sourceText, const std::string& targetText,
                                  const ReadAheadTuning& tuning = {}) {
        host.rows.DeleteAllFileItems();
        host.rows.ResetCounters();
        host.remoteErrors.clear();
        CompareFolderPair(host, sourceText, targetText, "*.*", tuning, &statistics);
        host.rows.RecountTagged();
        std::vector<std::string> lines;
        for (int row = 0; row < host.rows.GetItemCount(); ++row) {
            const CFileItem& item = *host.rows.GetItemData(row);
            lines.push_back(Relative(item.m_strSourceFolder.str(), sourceText) + "|" +
                            std::string(item.m_strSourceName.view()) + "|" +
                            Relative(item.m_strTargetFolder.str(), targetText) + "|" +
                            std::string(item.m_strTargetName.view()) + "|" + item.SourceDateText() + "|" +
                            item.TargetDateText() + "|" + std::to_string(item.m_nDirection) + "|" +
                            std::string(host.rows.GetMarkText(row)) + "|" +
                            std::to_string(host.rows.GetTagMark(row)) + "|" +
                            std::to_string(item.m_bFolderRow));
        }
        lines.push_back("counters " + std::to_string(host.rows.SourceFiles()) + " " +
                        std::to_string(host.rows.TargetFiles()) + " " +
                        std::to_string(host.rows.TaggedToTarget()) + " " +
                        std::to_string(host.rows.TaggedToSource()));
        for (bool side : {true, false})
            lines.push_back("missing " + std::to_string(host.rows.TopFolderMissing(side)));
        return lines;
    }

    static std::string Relative(const std::string& folder, const std::string& top) {
        return folder.starts_with(top) ? "TOP" + folder.substr(top.size()) : folder;
    }

    FreshSettingsStore store;
    FakeSsh ssh;
    SshTransport transport{ssh.Settings(), nullptr};
    ScanTestHost host;
    ReadAheadStatistics statistics;
    TestTree source;
    TestTree target;
};

TEST_F(RemoteScanTest, RemoteSidesListTheRowsOfLocalOnes) {
    MakeOddTrees(source, target);
    for (bool recurse : {true, false}) {
        host.recurse = recurse;
        SCOPED_TRACE(recurse ? "recurse" : "top only");
        const std::vector<std::string> local = Scan(source.root(), target.root());
        ASSERT_GT(local.size(), recurse ? 12u : 8u);
        EXPECT_EQ(Scan(Remote(source), target.root()), local);
        EXPECT_TRUE(host.remoteErrors.empty());
        EXPECT_EQ(Scan(source.root(), Remote(target)), local);
        EXPECT_EQ(Scan(Remote(source), Remote(target)), local);
        // The walk lists every folder itself too, and reads ahead with a budget of one listing.
        EXPECT_EQ(Scan(Remote(source), target.root(), ReadAheadTuning{0, 1}), local);
    }
}

TEST_F(RemoteScanTest, MissingRemoteTopFolderIsAnEmptySide) {
    host.recurse = true;
    source.file("a.txt", kOddTreesNoon);
    source.file("sub/b.txt", kOddTreesNoon);
    const std::vector<std::string> local = Scan(source.root(), target.root() + "/missing");
    EXPECT_EQ(local.back(), "missing 1");
    EXPECT_EQ(Scan(source.root(), Remote(target, "/missing")), local);
    EXPECT_TRUE(host.remoteErrors.empty());
}

TEST_F(RemoteScanTest, ListingTakesFewRequestsPerEntry) {
    host.recurse = true;
    for (int folder = 0; folder < 20; ++folder)
        for (int file = 0; file < 250; ++file)
            source.file("f" + std::to_string(folder) + "/n" + std::to_string(folder % 3) + "/" +
                            std::to_string(file) + ".txt",
                        kOddTreesNoon);
    Scan(Remote(source), target.root());
    ASSERT_GT(statistics.remoteEntries, 5000u);
    EXPECT_LE(statistics.remoteRequests * 100, 6 * statistics.remoteEntries)
        << statistics.remoteRequests << " requests for " << statistics.remoteEntries << " entries";
}

TEST_F(RemoteScanTest, LostConnectionEndsTheComparisonWithItsMessage) {
    host.recurse = true;
    std::string chain;
    for (int level = 0; level < 12; ++level) {
        chain += "/level" + std::to_string(level);
        source.file(chain.substr(1) + "/file.txt", kOddTreesNoon);
    }
    int pairs = 0;
    host.onPump = [&](ScanTestHost&) {
        if (++pairs == 3)
            for (pid_t pid : ssh.ServerPids())
                ::kill(pid, SIGKILL);
    };
    // A budget of one listing keeps the read-ahead close to the walk, so the end is met on the way.
    const std::vector<std::string> rows = Scan(Remote(source), target.root(), ReadAheadTuning{0, 1});
    ASSERT_EQ(host.remoteErrors.size(), 1u);
    EXPECT_NE(host.remoteErrors[0].find("localhost"), std::string::npos) << host.remoteErrors[0];
    EXPECT_LT(rows.size(), 2u * 12 + 3);
}

TEST(RemoteScanWaitTest, StopCompareEndsTheWaitForAServerThatNeverAnswers) {
    FreshSettingsStore store;
    FakeSsh quiet(true);
    SshTransport transport(quiet.Settings(), nullptr);
    ScanTestHost host;
    host.transport = &transport;
    TestTree target;
    host.onPump = [](ScanTestHost& self) {
        if (self.pumps == 20)
            self.comparing = false;
    };
    CompareFolderPair(host, CanonicalFolderText({"", "localhost", 0, "/srv", false}), target.root(), "*.*");
    EXPECT_GE(host.pumps, 20);
    EXPECT_EQ(host.rows.GetItemCount(), 0);
    // The user stopped it: nothing to tell.
    EXPECT_TRUE(host.remoteErrors.empty());
}

TEST(RemoteScanWaitTest, RemoteTextWithoutTransportOrUnusableIsAnError) {
    FreshSettingsStore store;
    ScanTestHost host;
    TestTree target;
    CompareFolderPair(host, "sftp://localhost/srv", target.root(), "*.*");
    ASSERT_EQ(host.remoteErrors.size(), 1u);
    EXPECT_EQ(host.rows.GetItemCount(), 0);
}

} // namespace
