#include "core/system/open_file_limit.h"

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
