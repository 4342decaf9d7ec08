#include "core/system/open_file_limit.h"
#include "core/system/unique_fd.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

TEST(OpenFileLimit, RaisesALowSoftLimitUpToTheHardLimitAndNeverLowersOne) {
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    const struct {
        rlim_t soft, hard, expected;
    } cases[] = {
        {5000, 8192, 5000}, // already enough
        {1024, 8192, 4096},
        {1024, 2048, 2048}, // the hard limit caps it; it comes last, since only privilege raises it again
    };
    for (const auto& c : cases) {
        rlimit current{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &current), 0);
        if (c.hard > current.rlim_max)
            continue; // raising the hard limit is not for a test to do
        rlimit set{c.soft, c.hard};
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &set), 0);
        RaiseOpenFileLimit();
        rlimit now{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
        EXPECT_EQ(now.rlim_cur, c.expected) << c.soft << "/" << c.hard;
    }
    // Lowering the hard limit cannot be undone without privilege: the original comes back as far as this
    // process still can have it.
    setrlimit(RLIMIT_NOFILE, &original);
}

// The free handles are the descriptor numbers below the soft limit that are not taken: one opened takes
// one, one above the limit (kept from when the limit was higher) takes none.
TEST(OpenFileLimit, FreeHandlesAreTheUntakenNumbersBelowTheSoftLimit) {
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    if (original.rlim_cur < 200)
        GTEST_SKIP() << "the soft limit is below 200";
    UniqueFd high(fcntl(0, F_DUPFD_CLOEXEC, 150));
    ASSERT_TRUE(high.IsOpen());
    const rlimit lowered{64, original.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const std::optional<std::size_t> before = FreeFileHandles();
    UniqueFd one(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const std::optional<std::size_t> withOneMore = FreeFileHandles();
    one.Reset();
    high.Reset();
    const std::optional<std::size_t> withoutHigh = FreeFileHandles();
    setrlimit(RLIMIT_NOFILE, &original);
    ASSERT_TRUE(before && withOneMore && withoutHigh);
    EXPECT_GT(*before, 0u);
    EXPECT_LT(*before, 64u);
    EXPECT_EQ(*withOneMore + 1, *before);
    EXPECT_EQ(*withoutHigh, *before);
}
