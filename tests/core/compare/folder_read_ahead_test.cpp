// The read-ahead under the walk: the same rows as the walk alone on random trees and under a tight budget,
// no worker left after a stop or a close, folders changed or gone after they were read ahead, the budget
// holding on huge folders, how many workers run, and the folder handles left for them to close. (Every
// FolderScanTest scan also compares the two; see the fixture.)

#include "core/compare/read_ahead_spent.h"
#include "core/compare/read_ahead_workers.h"
#include "tests/support/folder_scan_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Threads of this process now. A thread is started and ended first because ThreadSanitizer starts one of
// its own along with the process's first: counted only after the comparison, it would look like a worker
// left behind.
int ThreadCount() {
    std::thread([] {}).join();
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}

// Folders three deep, names that differ in case between the sides, files on one side or both with
// times that match or not, dot names, and links to folders (some back up the tree).
void MakeRandomTrees(unsigned seed, TestTree& source, TestTree& target) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* names[] = {"alpha", "Beta", "gamma", "Delta", "eps", ".hidden", "Zeta", "\xc3\xa9t\xc3\xa9"};
    std::vector<std::string> folders = {""};
    for (int i = 0; i < 40; ++i) {
        const std::string& parent = folders[pick(static_cast<int>(folders.size()))];
        if (std::count(parent.begin(), parent.end(), '/') >= 3)
            continue;
        folders.push_back((parent.empty() ? "" : parent + "/") + names[pick(8)] + std::to_string(pick(3)));
    }
    for (const std::string& folder : folders) {
        const std::string prefix = folder.empty() ? "" : folder + "/";
        for (int f = pick(6); f > 0; --f) {
            const std::string name = std::string(names[pick(8)]) + std::to_string(pick(20)) + ".txt";
            const int where = pick(4);
            const std::time_t time = kNoon + pick(3);
            if (where != 1)
                source.file(prefix + name, time);
            if (where != 0) {
                std::string other = name;
                if (pick(3) == 0)
                    std::transform(other.begin(), other.end(), other.begin(), ::toupper);
                target.file(prefix + other, where == 3 ? time : kNoon + pick(3));
            }
        }
        // Links stay inside the tree: up to a parent, or to a folder from the root.
        if (pick(5) == 0 && !folder.empty()) {
            std::string up;
            for (int depth = static_cast<int>(std::count(folder.begin(), folder.end(), '/')); depth >= 0;
                 --depth)
                up += "../";
            source.symlink(prefix + "link" + std::to_string(pick(9)),
                           pick(2) ? std::string("..")
                                   : up + folders[pick(static_cast<int>(folders.size()))]);
        }
        if (pick(8) == 0)
            target.folder(prefix + "empty");
    }
}

TEST_F(FolderScanTest, RandomTreesGiveTheSameRowsWithAndWithoutReadAhead) {
    host.recurse = true;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        TestTree sourceTree, targetTree;
        MakeRandomTrees(seed, sourceTree, targetTree);
        // A budget of one byte gives listings up and lets them go all the time.
        for (ReadAheadTuning tuning : {ReadAheadTuning{3}, ReadAheadTuning{8, 1}, ReadAheadTuning{1, 4096}}) {
            readAhead = tuning;
            for (const std::string filter : {"*.*", "*.txt A*", ""}) {
                const std::vector<std::string> rows =
                    ScanFolders(sourceTree.root(), targetTree.root(), filter);
                EXPECT_TRUE(filter != "*.*" || !rows.empty()) << "seed " << seed;
            }
        }
    }
}

class ReadAheadStopTest : public FolderScanTest {
protected:
    void SetUp() override {
        FolderScanTest::SetUp();
        host.recurse = true;
        for (int folder = 0; folder < 120; ++folder)
            for (int file = 0; file < 4; ++file)
                source.file("f" + std::to_string(folder / 10) + "/g" + std::to_string(folder) + "/" +
                                std::to_string(file),
                            kNoon);
        all = ScanWith(ReadAheadTuning{0}, source.root(), target.root(), "*.*");
    }
    std::vector<std::string> all;
};

TEST_F(ReadAheadStopTest, StopListsTheCurrentPairAndLeavesNoWorker) {
    const int threads = ThreadCount();
    host.onPump = [](ScanTestHost& h) {
        if (h.pumps == 40)
            h.comparing = false;
    };
    const std::vector<std::string> rows = Scan();
    EXPECT_EQ(ThreadCount(), threads) << "a worker is left after the comparison";
    EXPECT_GT(statistics.workersStarted, 0);
    ASSERT_LT(rows.size(), all.size());
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), all.begin())) << "not the rows of a full comparison";
    // The pair in progress is finished: its last file row is there.
    EXPECT_EQ(rows.back().rfind("source-only", 0), 0u);
    EXPECT_NE(rows.back().find(":3 "), std::string::npos) << rows.back();
}

TEST_F(ReadAheadStopTest, CloseUnwindsAtOnceAndLeavesNoWorker) {
    const int threads = ThreadCount();
    int rowsAtClose = -1;
    host.onPump = [&](ScanTestHost& h) {
        if (h.pumps == 40) {
            h.closing = true;
            rowsAtClose = h.rows.GetItemCount();
        }
    };
    Scan();
    EXPECT_EQ(ThreadCount(), threads) << "a worker is left after the comparison";
    EXPECT_EQ(host.rows.GetItemCount(), rowsAtClose) << "rows were appended once the window was going";
}

TEST_F(FolderScanTest, FoldersChangedOrGoneAfterTheyWereReadAheadAreListedAsTheyAreNow) {
    host.recurse = true;
    source.file("top.txt", kNoon);
    for (const char* folder : {"added", "removed", "replaced", "gone", "kept"})
        source.file(std::string(folder) + "/old.txt", kNoon);
    target.file("replaced/old.txt", kNoon);
    bool changed = false;
    host.onPump = [&](ScanTestHost&) {
        if (changed)
            return;
        changed = true;
        // Long enough for the workers to read the whole small tree ahead.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        source.file("added/new.txt", kNoon);
        std::filesystem::remove(source.path("removed/old.txt"));
        std::filesystem::rename(source.path("replaced"), source.path("replaced-before"));
        source.file("replaced/other.txt", kNoon);
        std::filesystem::remove_all(source.path("gone"));
    };
    const std::vector<std::string> rows = Scan();
    host.onPump = nullptr;
    EXPECT_EQ(rows, ScanWith(ReadAheadTuning{0}, source.root(), target.root(), "*.*"))
        << "not the rows of the tree as it is now";
    EXPECT_NE(std::find(rows.begin(), rows.end(), "source-only S/added:new.txt T/added: 1  2"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "target-only S/replaced: T/replaced:old.txt 99  2"),
              rows.end());
}

// Files rewritten or touched in place after their folders were read ahead change neither folder's times:
// the rows must still show them as the walk alone finds them when it gets there, whether the walk paused
// at a pump (a dialog open) or merely went slowly while the workers ran far ahead.
TEST_F(FolderScanTest, FilesChangedInPlaceBehindTheReadAheadAreListedAsTheyAreNow) {
    struct Case {
        const char* what;
        int pauseMs;         // at the first sub-folder pair's pump
        int everyPumpMs;     // at every pump from then on
        int lifetimeMs;      // ReadAheadTuning::listingLifetimeNs
        int changeAtFolders; // folder pairs shown before the files change
    };
    const Case cases[] = {
        {"one pause, as while a dialog is open", 300, 0, 1000, 1},
        {"a slow walk, listings older than their lifetime", 0, 4, 100, 10},
    };
    host.recurse = true;
    constexpr int kFolders = 40;
    auto folder = [](int n) { return "f" + std::to_string(100 + n); };
    const std::string last = folder(kFolders - 1), middle = folder(kFolders / 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 0; n < kFolders; ++n)
            for (const char* name : {"a.txt", "b.txt", "sub/c.txt"}) {
                source.file(folder(n) + "/" + name, kNoon);
                target.file(folder(n) + "/" + name, kNoon);
            }
        struct stat before;
        ASSERT_EQ(::stat(source.path(last).c_str(), &before), 0);
        bool changed = false;
        host.onPump = [&](ScanTestHost& h) {
            if (h.sourceStatus.empty())
                return;
            if (!changed && h.sourceStatus.size() == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
            std::this_thread::sleep_for(std::chrono::milliseconds(c.everyPumpMs));
            if (changed || h.sourceStatus.size() < static_cast<std::size_t>(c.changeAtFolders))
                return;
            changed = true;
            const timespec later[2] = {{kNoon + 60, 0}, {kNoon + 60, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, source.path(last + "/a.txt").c_str(), later, 0), 0);
            target.file(middle + "/b.txt", kNoon + 120, 0, "new");
        };
        readAhead = ReadAheadTuning{3};
        readAhead.listingLifetimeNs = std::int64_t{c.lifetimeMs} * 1'000'000;
        statistics = {};
        const std::vector<std::string> rows = Scan();
        host.onPump = nullptr;
        struct stat after;
        ASSERT_EQ(::stat(source.path(last).c_str(), &after), 0);
        ASSERT_TRUE(after.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
                    after.st_ctim.tv_nsec == before.st_ctim.tv_nsec)
            << "the folder itself changed";
        EXPECT_GT(statistics.pairsReadAgain, 0u) << "nothing read ahead was found stale";
        EXPECT_EQ(rows, ScanWith(ReadAheadTuning{0}, source.root(), target.root(), "*.*"))
            << "not the rows of the tree as it is when the walk gets there";
        EXPECT_NE(std::find(rows.begin(), rows.end(), "pair S/" + last + ":a.txt T/" + last + ":a.txt 1 > 2"),
                  rows.end());
        EXPECT_NE(
            std::find(rows.begin(), rows.end(), "pair S/" + middle + ":b.txt T/" + middle + ":b.txt 99 < 2"),
            rows.end());
    }
}

TEST_F(FolderScanTest, TheBudgetHoldsOnManyHugeFolders) {
    host.recurse = true;
    constexpr int kFolders = 8, kFiles = 2500, kWorkers = 4;
    constexpr std::size_t kBudget = 200 * 1024;
    for (int folder = 0; folder < kFolders; ++folder) {
        const std::string path = source.path("huge" + std::to_string(folder));
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        const int handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int file = 0; file < kFiles; ++file) {
            const std::string name = "a-rather-long-file-name-" + std::to_string(file);
            ::close(::openat(handle, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
        ::close(handle);
    }
    readAhead = ReadAheadTuning{kWorkers, kBudget};
    EXPECT_EQ(Scan().size(), static_cast<std::size_t>(kFolders * (kFiles + 1)));
    // Each folder's listing alone is more than the budget (about 300 KB). Beyond the budget: the listing
    // the walk waits for, and what each worker makes between two looks at the budget.
    EXPECT_LE(statistics.peakBytesAhead, kBudget + statistics.biggestListing + kWorkers * 128 * 1024);
}

TEST(ReadAheadWorkers, CountFollowsTheCoresAndTheListingsShareOfTheProcessor) {
    struct Case {
        int cores;
        double cpuShare;
        int workers;
    };
    const Case cases[] = {
        {1, 1.0, 0},
        {1, 0.6, 0},
        {1, 0.25, 4},
        {2, 1.0, 1},
        {2, 0.5, 2},
        {15, 1.0, 14},
        {15, 0.5, 28},
        {15, 0.01, kMaxReadAheadWorkers},
        {64, 0.0, kMaxReadAheadWorkers},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAheadWorkerCount(c.cores, c.cpuShare), c.workers)
            << c.cores << " cores, " << c.cpuShare;
    EXPECT_EQ(WorkersForHandles(100), 0) << "too few handles for the walk and workers";
    EXPECT_EQ(WorkersForHandles(1 << 20), kMaxReadAheadWorkers);
}

TEST(ReadAheadWorkers, MoreStartOnlyWhileSlowListingsKeepTheWalkWaiting) {
    // Listings of 100 ns, cpuNs of them on the processor; the walk waits waitNs at pair waitAt. The rule
    // looks every 64 pairs at the time since its last look, and not before pair 129.
    struct Case {
        const char* what;
        std::int64_t cpuNs;
        std::int64_t waitNs;
        int waitAt;
        int running;
        int most;
        int more; // at pair 192
    };
    constexpr std::int64_t kLong = 1'000'000'000'000'000;
    const Case cases[] = {
        {"slow listings, the walk waits", 10, kLong, 129, 4, kMaxReadAheadWorkers, 2},
        {"one running", 10, kLong, 129, 1, kMaxReadAheadWorkers, 1},
        {"one short of the most", 10, kLong, 129, 63, 64, 1},
        {"at the most", 10, kLong, 129, 8, 8, 0},
        {"listings on the processor", 100, kLong, 129, 4, kMaxReadAheadWorkers, 0},
        {"the walk does not wait", 10, 0, 129, 4, kMaxReadAheadWorkers, 0},
        {"the walk waited only at the start", 10, kLong, 65, 4, kMaxReadAheadWorkers, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkerCountRule rule(15);
        for (int listing = 0; listing < 64; ++listing)
            rule.NoteListing(100, c.cpuNs);
        for (int pair = 1; pair <= 192; ++pair) {
            if (pair == c.waitAt)
                rule.NoteWalkWait(c.waitNs);
            EXPECT_EQ(rule.PairAsked(c.running, c.most), pair == 192 ? c.more : 0) << "pair " << pair;
        }
    }
}

TEST(ReadAheadSpent, HandlesBeyondTheRoomStayForTheWalkToClose) {
    constexpr std::size_t kRoom = 2 * SpentItems::kHandlesClosedLater;
    auto open = [](std::size_t count) {
        std::vector<UniqueFd> handles;
        for (std::size_t i = 0; i < count; ++i)
            handles.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        return handles;
    };
    SpentItems spent;
    std::vector<UniqueFd> handles = open(kRoom + 3);
    std::vector<int> fds;
    for (const UniqueFd& handle : handles)
        fds.push_back(handle.Get());
    spent.CloseLater(handles);
    ASSERT_EQ(handles.size(), kRoom + 3);
    for (std::size_t i = 0; i < handles.size(); ++i)
        EXPECT_EQ(handles[i].IsOpen(), i >= kRoom) << i;
    handles.clear();
    SpentItems::Batch batch = spent.TakeAll();
    EXPECT_TRUE(spent.Empty());
    EXPECT_EQ(batch.handles.size(), kRoom);
    EXPECT_NE(::fcntl(fds.front(), F_GETFD), -1) << "closed before the batch is freed";
    batch.Free();
    for (int fd : fds)
        EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << fd;
    // The room is kept.
    std::vector<UniqueFd> more = open(kRoom);
    spent.CloseLater(more);
    EXPECT_TRUE(std::none_of(more.begin(), more.end(), [](const UniqueFd& h) { return h.IsOpen(); }));
}

} // namespace
