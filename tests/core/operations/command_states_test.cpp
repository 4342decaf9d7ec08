#include "core/operations/command_states.h"

#include <gtest/gtest.h>

TEST(CommandStates, FollowTheComparisonRun) {
    struct Enabled {
        bool compare, stop, synchronize, tagAll, untagAll, print, deleteTagged, printPreview;
        bool operator==(const Enabled&) const = default;
    };
    // The flags the view holds at each moment of a comparison run: can compare, can stop, can synchronise,
    // comparing, can tag all, can untag all.
    const struct {
        const char* moment;
        CommandFlags flags;
        Enabled enabled;
    } cases[] = {
        {"view just created", CommandFlags{}, {true, false, false, true, true, false, false, false}},
        {"comparing", {0, 1, 0, 1, 1, 1}, {false, true, false, true, true, false, false, false}},
        {"stop requested", {0, 1, 0, 0, 1, 1}, {false, true, false, true, true, false, false, false}},
        {"compared", {1, 0, 1, 1, 1, 1}, {true, false, true, true, true, false, true, true}},
        {"compared after a stop", {1, 0, 1, 0, 1, 1}, {true, false, true, true, true, false, true, true}},
    };
    for (const auto& c : cases) {
        const Enabled enabled{CanCompareFolders(c.flags),     CanStopCompare(c.flags),
                              CanSynchronizeFolders(c.flags), CanTagAll(c.flags),
                              CanUntagAll(c.flags),           CanPrint(c.flags),
                              CanDeleteTagged(c.flags),       CanPrintPreview(c.flags)};
        EXPECT_TRUE(enabled == c.enabled) << c.moment;
    }
}
