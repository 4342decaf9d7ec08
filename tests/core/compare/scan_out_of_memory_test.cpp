#include "tests/support/failing_allocator.h"
#include "tests/support/folder_scan_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Memory runs out at each allocation of a comparison in turn: in the listings, the sorting, the rows, the
// walk, and with workers reading ahead, in theirs. Every time the comparison ends there, the rows listed so
// far stay, the user is told once, and the next comparison lists everything.
class ScanOutOfMemoryTest : public FolderScanTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScanOutOfMemoryTest, RunningOutOfMemoryAnywhereEndsTheComparisonWithOneMessage) {
    const ReadAheadTuning tuning{GetParam()};
    host.recurse = true;
    for (const char* name : {"a.txt", "B.txt", "sub/c.txt", "sub/deeper/d.txt", "sub/deeper/e.txt"})
        source.file(name, kNoon);
    for (const char* name : {"A.TXT", "sub/c.txt", "other/f.txt"})
        target.file(name, kNoon + 1);
    const std::vector<std::string> all = Scan();
    ASSERT_EQ(all.size(), 10u);
    std::size_t allowed = 0;
    for (;; ++allowed) {
        ASSERT_LT(allowed, 100000u) << "the comparison never came to an end";
        host.rows.DeleteAllFileItems();
        host.outOfMemory = 0;
        std::size_t refusals = 0;
        {
            AllocationFailure failure(allowed);
            CompareFolderPair(host, source.root(), target.root(), "*.*", tuning);
            refusals = failure.Refusals();
        }
        const std::vector<std::string> rows = Describe();
        if (refusals == 0) {
            EXPECT_EQ(rows, all) << "once memory suffices";
            break;
        }
        EXPECT_TRUE(rows.size() <= all.size() && std::equal(rows.begin(), rows.end(), all.begin()))
            << "the rows listed are not those of a full comparison, after " << allowed << " allocations";
        if (rows.size() < all.size())
            EXPECT_EQ(host.outOfMemory, 1) << "after " << allowed << " allocations";
        else
            EXPECT_LE(host.outOfMemory, 1) << "after " << allowed << " allocations";
    }
    EXPECT_GT(allowed, 50u) << "the comparison allocates more than that";
    EXPECT_EQ(host.insertFailures, 0);
}

INSTANTIATE_TEST_SUITE_P(Workers, ScanOutOfMemoryTest, ::testing::Values(0, 3));

} // namespace
