#include "core/operations/delete_sequence.h"
#include "tests/core/operations/command_test_host.h"
#include "tests/support/fresh_settings_store.h"

#include <gtest/gtest.h>

namespace {

std::string StoredChoices() {
    const DeletionChoices stored = ReadDeletionChoices();
    return RecordingCommandHost::Digits(
        {stored.m_bConfirmDeletions, stored.m_bFromSource, stored.m_bFromTarget});
}

std::string Marks(const FileRowStore& rows) {
    std::string marks;
    for (int row = 0; row < rows.GetItemCount(); ++row)
        marks += static_cast<char>('0' + rows.GetTagMark(row));
    return marks;
}

} // namespace

TEST(DeleteSequence, TheDialogThenTheSourceSideThenTheTargetSideAndNoComparison) {
    FreshSettingsStore fresh;
    const Log asked = {"delete 2>1< stored 010"};
    const struct {
        const char* what;
        const std::vector<TestRow>& rows;
        std::optional<DeletionChoices> answer; // confirm, from source, from target
        std::size_t cancelAt;
        std::size_t closeAt;
        Log log;
    } cases[] = {
        {"Cancel: nothing stored or deleted", kTaggedBothWays, std::nullopt, 0, 0, asked},
        {"both sides, the source side first", kTaggedBothWays, DeletionChoices{1, 1, 1}, 0, 0,
         Joined({asked,
                 {"begin delete 3 files", "delete 0x40 /s/1 running", "delete 0x40 /s/a/3 running",
                  "delete 0x40 /t/2 running", "end"}})},
        {"only the target side, without the question", kTaggedBothWays, DeletionChoices{0, 0, 1}, 0, 0,
         Joined({asked, {"begin delete 1 files", "delete 0x50 /t/2 running", "end"}})},
        {"a ticked side without tagged files does not run",
         kTaggedToTargetOnly,
         DeletionChoices{1, 1, 1},
         0,
         0,
         {"delete 2>0< stored 010", "begin delete 2 files", "delete 0x40 /s/1 running",
          "delete 0x40 /s/a/3 running", "end"}},
        {"cancelled as the source side ends: the target side does not start, and the user is told once the "
         "command has ended",
         kTaggedBothWays, DeletionChoices{1, 1, 1}, 2, 0,
         Joined({asked,
                 {"begin delete 3 files", "delete 0x40 /s/1 running", "delete 0x40 /s/a/3 running", "end",
                  "not done: 2 done, 1 skipped, 0 kept, 0 failed"}})},
        {"the window closed during the source side: it closes at the side's end, nothing follows",
         kTaggedBothWays, DeletionChoices{1, 1, 1}, 0, 1,
         Joined({asked, {"begin delete 3 files", "delete 0x40 /s/1 running", "close", "end"}})},
    };
    for (const auto& c : cases) {
        WriteDeletionChoices({0, 1, 0});
        Log log;
        ViewRunState state;
        state.m_flags = {1, 0, 1, 0, 1, 1};
        FileRowStore rows;
        Fill(rows, c.rows);
        rows.RecountTagged();
        const std::string counters = Counters(rows), marks = Marks(rows);
        RecordingCommandHost host(state, rows, log);
        host.deleteAnswer = c.answer;
        RecordingCommandRunner runner(state, log);
        runner.cancelAt = c.cancelAt;
        runner.afterRequest = [&](std::size_t request) {
            if (request == c.closeAt)
                state.m_closing = true;
        };
        RunDeleteTagged(state, rows, runner, host);
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(Describe(state), c.closeAt ? "flags 1010 closing" : "flags 1010") << c.what;
        const DeletionChoices& stored = c.answer ? *c.answer : DeletionChoices{0, 1, 0};
        EXPECT_EQ(StoredChoices(), RecordingCommandHost::Digits({stored.m_bConfirmDeletions,
                                                                 stored.m_bFromSource, stored.m_bFromTarget}))
            << c.what;
        // The list, its tags and its counters stay as they were.
        EXPECT_EQ(Counters(rows), counters) << c.what;
        EXPECT_EQ(Marks(rows), marks) << c.what;
    }
}
