#include "tests/support/folder_scan_fixture.h"

#include "core/system/open_file_limit.h"
#include "tests/support/few_free_handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// A walk with hardly any file handles: from three free ones on it lists every row of a deep tree, going
// back for the folders whose handles it let go; with fewer it lists what it could, says so once and stops,
// rather than take the folders it could not open for missing ones.
TEST_F(FolderScanTest, WithFewFreeHandlesEveryRowIsListedOrTheShortageIsReported) {
    std::string folder;
    for (int depth = 0; depth < 12; ++depth) {
        source.file(folder + "both", kNoon);
        target.file(folder + "both", kNoon + 1);
        source.file(folder + "side/source", kNoon);
        target.file(folder + "side/target", kNoon);
        folder += "d" + std::to_string(depth) + "/";
    }
    host.recurse = true;
    const std::vector<std::string> all = ScanWith(ReadAheadTuning{0}, source.root(), target.root(), "*.*");
    ASSERT_EQ(all.size(), 12u * (2 + 3))
        << "each level: its folder row and pair, the side folder's three rows";
    ASSERT_EQ(host.outOfFileHandles, 0);
    for (std::size_t free : {0, 1, 2, 3, 4, 8}) {
        for (ReadAheadTuning tuning : {ReadAheadTuning{0}, readAhead}) {
            std::vector<std::string> rows;
            {
                FewFreeHandles few(free);
                ASSERT_EQ(FreeFileHandles(), free);
                rows = ScanWith(tuning, source.root(), target.root(), "*.*");
            }
            const int reports = std::exchange(host.outOfFileHandles, 0);
            if (free >= 3) {
                EXPECT_EQ(rows, all) << free << " free handles";
                EXPECT_EQ(reports, 0) << free << " free handles";
            } else {
                EXPECT_EQ(reports, 1) << free << " free handles";
                EXPECT_LT(rows.size(), all.size());
                EXPECT_TRUE(std::equal(rows.begin(), rows.end(), all.begin()))
                    << "the rows listed are the first";
            }
        }
    }
}

TEST_F(FolderScanTest, ClassifiesFilesAndFillsRecords) {
    source.file("same.txt", kNoon, 100);
    target.file("same.txt", kNoon, 900'000'000, "different size, same second");
    source.file("newer-source.txt", kNoon + 1);
    target.file("newer-source.txt", kNoon);
    source.file("Readme.txt", kNoon);
    target.file("README.TXT", kNoon + 1);
    source.file("only-source.txt", kNoon);
    target.file("only-target.txt", kNoon);

    EXPECT_EQ(Scan(), (std::vector<std::string>{
                          "pair S:newer-source.txt T:newer-source.txt 1 > 2",
                          "source-only S:only-source.txt T: 1  2",
                          "target-only S: T:only-target.txt 99  2",
                          "pair S:Readme.txt T:README.TXT 99 < 2",
                          "pair S:same.txt T:same.txt 0 = 0",
                      }));
    EXPECT_EQ(host.rows.SourceFiles(), 4);
    EXPECT_EQ(host.rows.TargetFiles(), 4);
    EXPECT_EQ(host.rows.TaggedToTarget(), 2);
    EXPECT_EQ(host.rows.TaggedToSource(), 2);

    const CFileItem& onlySource = *host.rows.GetItemData(1);
    EXPECT_FALSE(onlySource.m_strSourceDate.empty());
    EXPECT_TRUE(onlySource.m_strTargetDate.empty());
    const CFileItem& same = *host.rows.GetItemData(4);
    EXPECT_EQ(same.SourceDateText(), same.TargetDateText());
    EXPECT_FALSE(same.SourceDateText().empty());
    EXPECT_EQ(same.m_strSourceFolder.str(), source.root());
    // Rows of one folder pair share their folder texts.
    EXPECT_EQ(same.m_strSourceFolder, onlySource.m_strSourceFolder);
    EXPECT_EQ(Scan("*.*")[0], "pair S:newer-source.txt T:newer-source.txt 1 > 2")
        << "a second run starts afresh";
}

TEST_F(FolderScanTest, FilterPatterns) {
    source.file("a.txt", kNoon);
    source.file("b.doc", kNoon);
    source.file("c.TXT", kNoon);
    source.file(".hidden.txt", kNoon);
    source.file("noext", kNoon);
    source.folder("folder.txt");
    struct Case {
        const char* filter;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"*.txt", {"a.txt", "c.TXT"}},
        {"   *.txt", {"a.txt", "c.TXT"}},
        {"\t\n*.txt", {"a.txt", "c.TXT"}},
        {"*.txt  *.doc", {"a.txt", "b.doc", "c.TXT"}},
        {"*.txt ", {"a.txt", "c.TXT"}},
        {"*.txt\t*.doc", {}},
        {"", {}},
        {"*.*", {"a.txt", "b.doc", "c.TXT", "noext"}},
        {"*.* a.txt", {"a.txt", "a.txt", "b.doc", "c.TXT", "noext"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const std::string& line : Scan(c.filter))
            names.push_back(
                line.substr(line.find(':') + 1, line.find(' ', line.find(':')) - line.find(':') - 1));
        EXPECT_EQ(names, c.names) << "filter \"" << c.filter << "\"";
    }
}

TEST_F(FolderScanTest, DuplicateMatchesOnBothSidesGiveTwoPairs) {
    source.file("a.txt", kNoon);
    target.file("A.txt", kNoon + 5);
    EXPECT_EQ(Scan("*.* *.txt"),
              (std::vector<std::string>{"pair S:a.txt T:A.txt 99 < 2", "pair S:a.txt T:A.txt 99 < 2"}));
    EXPECT_EQ(host.rows.TaggedToSource(), 2);
}

TEST_F(FolderScanTest, TimesCompareBySecond) {
    struct Case {
        std::time_t sourceSeconds;
        long sourceNanos;
        std::time_t targetSeconds;
        long targetNanos;
        const char* expected;
    };
    const Case cases[] = {
        {kNoon, 0, kNoon, 999'999'999, " 0 = 0"},
        {kNoon, 999'999'999, kNoon + 1, 0, " 99 < 2"},
        {kNoon + 1, 0, kNoon, 999'999'999, " 1 > 2"},
        {-86400 * 365, 500, -86400 * 365, 0, " 0 = 0"}, // before 1970
        {-86400 * 365, 0, -86400 * 365 + 1, 0, " 99 < 2"},
    };
    for (const Case& c : cases) {
        source.file("f", c.sourceSeconds, c.sourceNanos);
        target.file("f", c.targetSeconds, c.targetNanos);
        std::string line = Scan()[0];
        EXPECT_TRUE(line.ends_with(c.expected)) << line;
    }
}

TEST_F(FolderScanTest, FilterSettingsWithHeaderRows) {
    host.recurse = true;
    source.file("pair.txt", kNoon);
    target.file("pair.txt", kNoon);
    source.file("single.txt", kNoon);
    target.file("sub/only-target.txt", kNoon);
    source.folder("sub");
    struct Case {
        std::uint32_t setting;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {0,
         {"folder S: T: 1  0", "pair S:pair.txt T:pair.txt 0 = 0", "source-only S:single.txt T: 1  2",
          "folder S/sub: T/sub: 99  0", "target-only S/sub: T/sub:only-target.txt 99  2"}},
        {1, {"folder S: T: 1  0", "pair S:pair.txt T:pair.txt 0 = 0", "folder S/sub: T/sub: 99  0"}},
        {2,
         {"folder S: T: 1  0", "source-only S:single.txt T: 1  2", "folder S/sub: T/sub: 99  0",
          "target-only S/sub: T/sub:only-target.txt 99  2"}},
        {7, {"folder S: T: 1  0", "folder S/sub: T/sub: 99  0"}},
    };
    for (const Case& c : cases) {
        WriteSetting(OptionsSettings::FilterSetting, c.setting);
        EXPECT_EQ(Scan(), c.rows) << "Filter setting " << c.setting;
    }
    EXPECT_FALSE(host.rows.RequiresSync(0)) << "a header row never requires synchronisation";
}

TEST_F(FolderScanTest, RecursionOrderAndOneSidedFolders) {
    host.recurse = true;
    source.folder("empty/inner");
    source.file("empty/inner/deep.txt", kNoon);
    source.file("Data/s.txt", kNoon);
    target.file("DATA/s.txt", kNoon);
    target.file("zeta/t.txt", kNoon);
    source.file("alpha/b/x.txt", kNoon);
    source.file("alpha/a.txt", kNoon);
    source.file(".dotfolder/never.txt", kNoon);

    EXPECT_EQ(Scan(), (std::vector<std::string>{
                          "folder S/alpha: T/alpha: 1  0",
                          "source-only S/alpha:a.txt T/alpha: 1  2",
                          "folder S/alpha/b: T/alpha/b: 1  0",
                          "source-only S/alpha/b:x.txt T/alpha/b: 1  2",
                          "folder S/Data: T/DATA: 1  0",
                          "pair S/Data:s.txt T/DATA:s.txt 0 = 0",
                          "folder S/empty/inner: T/empty/inner: 1  0",
                          "source-only S/empty/inner:deep.txt T/empty/inner: 1  2",
                          "folder S/zeta: T/zeta: 99  0",
                          "target-only S/zeta: T/zeta:t.txt 99  2",
                      }));

    host.recurse = false;
    EXPECT_TRUE(Scan().empty());
    EXPECT_EQ(ReadSetting(OptionsSettings::Recurse), 0u);
    host.recurse = true;
    Scan();
    EXPECT_EQ(ReadSetting(OptionsSettings::Recurse), 1u);
}

TEST_F(FolderScanTest, EmptyFolderTextIsAnEmptySideAtEveryDepth) {
    host.recurse = true;
    source.file("top.txt", kNoon);
    source.file("sub/inner.txt", kNoon);
    host.rows.DeleteAllFileItems();
    CompareFolderPair(host, source.root(), "", "*.*");
    std::vector<std::string> rows = Describe();
    EXPECT_EQ(rows, (std::vector<std::string>{"folder S: : 1  0", "source-only S:top.txt : 1  2",
                                              "folder S/sub: : 1  0", "source-only S/sub:inner.txt : 1  2"}));
}

TEST_F(FolderScanTest, StopListsNoLaterFolderPair) {
    host.recurse = true;
    for (int i = 0; i < 12; ++i)
        source.file("first" + std::to_string(i) + ".txt", kNoon);
    source.file("sub/later.txt", kNoon);
    source.file("sub/deeper/later.txt", kNoon);
    // Stop Compare chosen while the first folder is being read.
    host.onPump = [](ScanTestHost& h) {
        if (h.pumps == 3)
            h.comparing = false;
    };
    std::vector<std::string> rows = Scan();
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0], "folder S: T: 1  0");
    EXPECT_EQ(host.rows.SourceFiles(), 12);
    EXPECT_EQ(host.sourceStatus.size(), 1u) << "no later folder pair was entered";
}

TEST_F(FolderScanTest, ClosingWindowUnwindsAtOnce) {
    for (int i = 0; i < 12; ++i)
        source.file("f" + std::to_string(i), kNoon);
    host.onPump = [](ScanTestHost& h) { h.closing = h.pumps == 2; };
    EXPECT_TRUE(Scan().empty()) << "nothing is appended once the window is going away";
}

TEST_F(FolderScanTest, LinksAreFollowedUnlessTheyLeadBackUp) {
    host.recurse = true;
    source.file("real/file.txt", kNoon);
    source.symlink("real/loop", "..");       // back to the top folder
    source.symlink("real/self", ".");        // back to itself
    source.symlink("alias", "real");         // a second way into a folder: followed once
    source.symlink("broken.txt", "missing"); // a broken link is skipped
    source.symlink("linked.txt", "real/file.txt");
    EXPECT_EQ(Scan(), (std::vector<std::string>{
                          "folder S: T: 1  0",
                          "source-only S:linked.txt T: 1  2",
                          "folder S/alias: T/alias: 1  0",
                          "source-only S/alias:file.txt T/alias: 1  2",
                          "folder S/real: T/real: 1  0",
                          "source-only S/real:file.txt T/real: 1  2",
                      }));
}

TEST_F(FolderScanTest, NamesWithOddBytesArePairedUnchanged) {
    const std::vector<std::string> names = {"with space",  "new\nline", "star*",       "what?",
                                            "back\\slash", "-leading",  "bad\xff\xfe", "tab\there"};
    for (const std::string& name : names) {
        source.file(name, kNoon);
        target.file(name, kNoon);
    }
    Scan();
    ASSERT_EQ(host.rows.GetItemCount(), static_cast<int>(names.size()));
    for (int row = 0; row < host.rows.GetItemCount(); ++row) {
        const CFileItem& item = *host.rows.GetItemData(row);
        EXPECT_EQ(item.m_strSourceName.view(), item.m_strTargetName.view());
        EXPECT_NE(std::find(names.begin(), names.end(), item.m_strSourceName.view()), names.end());
        EXPECT_EQ(item.m_nDirection, DIR_NONE);
    }
    EXPECT_EQ(host.rows.GetItemData(host.rows.GetItemCount() - 1)->m_strSourceName.view(), "bad\xff\xfe")
        << "names that are not UTF-8 sort last";
}

TEST_F(FolderScanTest, MissingVanishedAndUnreadableFoldersAreEmpty) {
    source.file("a.txt", kNoon);
    host.rows.DeleteAllFileItems();
    CompareFolderPair(host, source.root(), target.path("does-not-exist"), "*.*");
    EXPECT_EQ(Describe(), (std::vector<std::string>{"source-only S:a.txt T/does-not-exist: 1  2"}));

    // A sub-folder removed after its parent was listed, before the scan enters it.
    host.recurse = true;
    source.file("gone/b.txt", kNoon);
    host.sourceStatus.clear();
    host.onPump = [&](ScanTestHost& h) {
        if (!h.sourceStatus.empty()) // the top folder pair is listed
            std::filesystem::remove_all(source.path("gone"));
    };
    EXPECT_EQ(Scan(), (std::vector<std::string>{"folder S: T: 1  0", "source-only S:a.txt T: 1  2"}));
    host.onPump = nullptr;

    if (geteuid() != 0) { // permissions do not stop root
        source.file("locked/b.txt", kNoon);
        chmod(source.path("locked").c_str(), 0);
        EXPECT_EQ(Scan(), (std::vector<std::string>{"folder S: T: 1  0", "source-only S:a.txt T: 1  2"}));
    }
}

TEST_F(FolderScanTest, PumpsOncePerFolderPairAndEveryFifthFile) {
    for (int i = 0; i < 20; ++i)
        source.file("f" + std::to_string(i), kNoon);
    Scan();
    EXPECT_EQ(host.pumps, 1 + 20 / 5);
    EXPECT_EQ(host.repaints, 1);
}

TEST(FolderScanLimits, RefusedRowIsReportedOnceAndEndsTheComparison) {
    FreshSettingsStore store;
    TestTree source;
    for (const char* name : {"a", "b", "c", "d", "sub/e"})
        source.file(name, kNoon);
    ScanTestHost host(2);
    host.recurse = true;
    CompareFolderPair(host, source.root(), "", "*.*");
    EXPECT_EQ(host.rows.GetItemCount(), 2);
    EXPECT_EQ(host.insertFailures, 1);
    EXPECT_EQ(host.outOfMemory, 0);
    EXPECT_EQ(host.rows.SourceFiles(), 1) << "a refused row raises no counter";
    EXPECT_EQ(host.sourceStatus.size(), 1u) << "no later folder pair was entered";
}

} // namespace
