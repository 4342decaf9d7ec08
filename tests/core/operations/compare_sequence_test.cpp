#include "core/operations/compare_sequence.h"
#include "tests/core/operations/command_test_host.h"

#include <gtest/gtest.h>

namespace {

// What the scan lists: two files newer in the source (one of them source-only), one newer in the target,
// and a folder row, all tagged as the scan tags them.
const std::vector<TestRow> kListed = {
    {"/s", "", "/t", "", DIR_TO_TARGET, TAG_NONE, true},
    {"/s", "a", "/t", "a", DIR_TO_TARGET},
    {"/s", "b", "/t", "", DIR_TO_TARGET},
    {"/s", "c", "/t", "c", DIR_TO_SOURCE},
};

} // namespace

TEST(CompareSequence, ARunPreparesScansAndRestoresInOrderAndSetsTheFlags) {
    const Log start = RunStart("/s|/t|*.*");
    // The rows listed, then the tags counted when the scan is over.
    const Log restored = {"status lines", "show rows counters 3 2 2 1", "inputs on"};
    const struct {
        const char* what;
        CommandFlags before;
        bool stop;
        bool close;
        Log log;
        const char* after;
    } cases[] = {
        {"a whole run from a view just created",
         {},
         false,
         false,
         Joined({{"take /s|/t|*.*"}, start, restored, {"not busy"}}),
         "flags 1011"},
        {"Stop Compare during the scan, after a stopped run: the run ends as usual, comparing stays 0",
         {1, 0, 1, 0, 1, 1},
         true,
         false,
         Joined({{"take /s|/t|*.*"}, start, restored, {"not busy"}}),
         "flags 1010"},
        {"the window closed during the scan: nothing restored, no tags counted, the window closes at the "
         "end",
         {},
         false,
         true,
         Joined({{"take /s|/t|*.*"}, start, {"close", "not busy"}}),
         "flags 1011 closing"},
    };
    for (const auto& c : cases) {
        Log log;
        BusyCursorLog busy(log);
        ViewRunState state;
        state.m_flags = c.before;
        FileRowStore rows;
        // The rows and counters of an earlier run, all of which go.
        Fill(rows, {{"/old", "x", "/old", "", DIR_TO_TARGET}});
        rows.CountListedFile(true, false);
        rows.MoveTaggedCount(DIR_TO_TARGET, 1);
        RecordingCommandHost host(state, rows, log);
        host.listed = kListed;
        host.duringScan = [&] {
            if (c.stop)
                state.m_flags.m_bComparing = 0;
            if (c.close)
                state.m_closing = true;
        };
        RunCompareFolders(state, rows, host);
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(Describe(state), c.after) << c.what;
        EXPECT_EQ(rows.GetItemCount(), 4) << c.what;
        EXPECT_EQ(Counters(rows), c.close ? "counters 3 2 0 0" : "counters 3 2 2 1") << c.what;
    }
}
