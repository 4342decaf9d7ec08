#include "core/operations/delete_sequence.h"
#include "core/operations/synchronize_sequence.h"
#include "core/settings/settings_location.h"
#include "core/system/folder_paths.h"
#include "tests/core/operations/command_test_host.h"
#include "tests/support/fresh_settings_store.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The comparison after the copies, of the texts the boxes hold then; the scan lists nothing.
Log CompareAgain(const std::string& texts) {
    return Joined({{"take " + texts},
                   RunStart(texts),
                   {"status lines", "show rows counters 0 0 0 0", "inputs on", "not busy"}});
}

std::string StoredChoices() {
    const SynchronizeChoices stored = ReadSynchronizeChoices();
    return RecordingCommandHost::Digits(
        {stored.m_bConfirmOverwrites, stored.m_bToTarget, stored.m_bToSource, stored.m_bConfirmNewFolders});
}

// Runs Synchronize or Delete Tagged Files over the rows, its dialog answered with the choices given.
Log RunFileCommand(bool synchronize, ViewRunState& state, const std::vector<TestRow>& tagged,
                   const SynchronizeChoices& synchronizeAnswer, const DeletionChoices& deleteAnswer) {
    Log log;
    FileRowStore rows;
    Fill(rows, tagged);
    RecordingCommandHost host(state, rows, log);
    host.synchronizeAnswer = synchronizeAnswer;
    host.deleteAnswer = deleteAnswer;
    RecordingCommandRunner runner(state, log);
    if (synchronize)
        RunSynchronize(state, rows, runner, host);
    else
        RunDeleteTagged(state, rows, runner, host);
    return log;
}

} // namespace

TEST(SynchronizeSequence, TheDialogTheDirectionsAndTheComparisonAfterThemFollowInOrder) {
    FreshSettingsStore fresh;
    // The user edits the Source box while the first request runs.
    const std::string edited = "/edited|/t|*.*";
    const Log asked = {"synchronize 2>1< stored 1011"};
    const struct {
        const char* what;
        const std::vector<TestRow>& rows;
        std::optional<SynchronizeChoices> answer; // overwrites, to target, to source, new folders
        std::size_t cancelAt;
        std::size_t closeAt;
        Log log;
        const char* after;
    } cases[] = {
        {"Cancel: nothing stored, copied or compared", kTaggedBothWays, std::nullopt, 0, 0, asked,
         "flags 1010"},
        {"both ways, source to target first, then a comparison of the boxes' texts as they are now",
         kTaggedBothWays, SynchronizeChoices{0, 1, 1, 0}, 0, 0,
         Joined({asked,
                 {"begin copy 3 files", "copy 0x250 /s/1 running", "copy 0x250 /s/a/3 running",
                  "copy 0x250 /t/2 running", "end"},
                 CompareAgain(edited)}),
         "flags 1011"},
        {"only target to source ticked, with both questions", kTaggedBothWays, SynchronizeChoices{1, 0, 1, 1},
         0, 0, Joined({asked, {"begin copy 1 files", "copy 0x40 /t/2 running", "end"}, CompareAgain(edited)}),
         "flags 1011"},
        {"a ticked direction without tagged files does not run", kTaggedToTargetOnly,
         SynchronizeChoices{1, 1, 1, 1}, 0, 0,
         Joined({{"synchronize 2>0< stored 1011", "begin copy 2 files", "copy 0x40 /s/1 running",
                  "copy 0x40 /s/a/3 running", "end"},
                 CompareAgain(edited)}),
         "flags 1011"},
        {"nothing ticked: no copy, and the comparison still runs", kTaggedBothWays,
         SynchronizeChoices{0, 0, 0, 0}, 0, 0,
         Joined({asked, {"begin copy 0 files", "end"}, CompareAgain("/s|/t|*.*")}), "flags 1011"},
        {"cancelled as the first direction ends: the second does not start, the user is told once the "
         "command has ended, and the comparison runs",
         kTaggedBothWays, SynchronizeChoices{0, 1, 1, 0}, 2, 0,
         Joined({asked,
                 {"begin copy 3 files", "copy 0x250 /s/1 running", "copy 0x250 /s/a/3 running", "end",
                  "not done: 2 done, 1 skipped, 0 kept, 0 failed"},
                 CompareAgain(edited)}),
         "flags 1011"},
        {"cancelled during the first direction: what was not done is told once", kTaggedBothWays,
         SynchronizeChoices{0, 1, 1, 0}, 1, 0,
         Joined({asked,
                 {"begin copy 3 files", "copy 0x250 /s/1 running", "end",
                  "not done: 1 done, 2 skipped, 0 kept, 0 failed"},
                 CompareAgain(edited)}),
         "flags 1011"},
        {"the window closed during the first direction: it closes at the direction's end, nothing follows",
         kTaggedBothWays, SynchronizeChoices{0, 1, 1, 0}, 0, 1,
         Joined({asked, {"begin copy 3 files", "copy 0x250 /s/1 running", "close", "end"}}),
         "flags 1010 closing"},
        {"the window closed during the second direction: no comparison follows", kTaggedBothWays,
         SynchronizeChoices{0, 1, 1, 0}, 0, 3,
         Joined({asked,
                 {"begin copy 3 files", "copy 0x250 /s/1 running", "copy 0x250 /s/a/3 running",
                  "copy 0x250 /t/2 running", "close", "end"}}),
         "flags 1010 closing"},
    };
    for (const auto& c : cases) {
        WriteSynchronizeChoices({1, 0, 1, 1});
        Log log;
        BusyCursorLog busy(log);
        ViewRunState state;
        state.m_flags = {1, 0, 1, 0, 1, 1};
        FileRowStore rows;
        Fill(rows, c.rows);
        RecordingCommandHost host(state, rows, log);
        host.synchronizeAnswer = c.answer;
        RecordingCommandRunner runner(state, log);
        runner.cancelAt = c.cancelAt;
        runner.afterRequest = [&](std::size_t request) {
            if (request == 1)
                host.boxTexts = edited;
            if (request == c.closeAt)
                state.m_closing = true;
        };
        RunSynchronize(state, rows, runner, host);
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(Describe(state), c.after) << c.what;
        const SynchronizeChoices& stored = c.answer ? *c.answer : SynchronizeChoices{1, 0, 1, 1};
        EXPECT_EQ(StoredChoices(),
                  RecordingCommandHost::Digits({stored.m_bConfirmOverwrites, stored.m_bToTarget,
                                                stored.m_bToSource, stored.m_bConfirmNewFolders}))
            << c.what;
    }
}

TEST(SynchronizeSequence, AMissingDestinationTopFolderIsMadeOnlyWhenTheUserSaysSo) {
    FreshSettingsStore fresh;
    TemporaryFolder folder("top");
    const std::string source = folder.Path();
    const std::string target = folder.Path() + "/not/there";
    const std::string sub = target + "/a";
    const std::vector<TestRow> toTarget = {
        {source.c_str(), "1", target.c_str(), "", DIR_TO_TARGET},
        {source.c_str(), "3", sub.c_str(), "", DIR_TO_TARGET},
    };
    const Log asked = {"synchronize 2>0< stored 0000"};
    const std::string question = "create " + target + " for 2 files? ";
    const Log copies = {"begin copy 2 files", "copy 0x250 " + source + "/1 running",
                        "copy 0x250 " + source + "/3 running", "end"};
    const struct {
        const char* what;
        bool listedMissing; // the comparison found the target missing
        bool there;         // the target is there when Synchronize runs
        bool answer;
        Log log;
    } cases[] = {
        {"No: nothing is made, copied or compared, so the tags stay", true, false, false,
         Joined({asked, {question + "no"}})},
        {"Yes: the folder is made before the copies, which the comparison follows", true, false, true,
         Joined({asked, {question + "yes"}, copies, CompareAgain("/s|/t|*.*")})},
        {"missing now, though the comparison found it: asked all the same", false, false, false,
         Joined({asked, {question + "no"}})},
        {"made since the comparison: nothing to ask", true, true, false,
         Joined({asked, copies, CompareAgain("/s|/t|*.*")})},
    };
    for (const auto& c : cases) {
        WriteSynchronizeChoices({0, 0, 0, 0});
        if (c.there) {
            ASSERT_TRUE(MakeFolders(target));
        }
        Log log;
        BusyCursorLog busy(log);
        ViewRunState state;
        state.m_flags = {1, 0, 1, 0, 1, 1};
        FileRowStore rows;
        Fill(rows, toTarget);
        rows.SetTopFolders(source, target, false, c.listedMissing);
        RecordingCommandHost host(state, rows, log);
        host.synchronizeAnswer = SynchronizeChoices{0, 1, 0, 0};
        host.createTopFolderAnswer = c.answer;
        RecordingCommandRunner runner(state, log);
        RunSynchronize(state, rows, runner, host);
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(IsFolder(target), c.there || c.answer) << c.what;
        EXPECT_FALSE(IsFolder(sub)) << "only the top folder is made here; the copies make the rest";
        std::filesystem::remove_all(folder.Path() + "/not");
    }
}

TEST(SynchronizeSequence, NeitherFileCommandDoesAnythingWhileARunIsOnTheStack) {
    for (bool synchronize : {true, false}) {
        ViewRunState state;
        state.m_running = true;
        EXPECT_TRUE(RunFileCommand(synchronize, state, kTaggedBothWays, {1, 1, 1, 1}, {1, 1, 1}).empty())
            << (synchronize ? "synchronize" : "delete");
    }
}

TEST(SynchronizeSequence, ChoicesThatAnotherProgramKeepsFromTheStoreAreToldAndTheCommandStillRuns) {
    FreshSettingsStore fresh;
    WriteSynchronizeChoices({1, 0, 1, 1});
    WriteDeletionChoices({1, 1, 1});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(SettingsStorePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (bool synchronize : {true, false}) {
        SCOPED_TRACE(synchronize ? "synchronize" : "delete");
        ViewRunState state;
        state.m_flags = {1, 0, 1, 0, 1, 1};
        const Log log = RunFileCommand(synchronize, state, kTaggedToTargetOnly, {0, 1, 0, 0}, {0, 1, 0});
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[1], synchronize ? "lost settings software\\Brenvik\\Quendril\\Confirm"
                                      : "lost settings software\\Brenvik\\Quendril\\Deletions");
        EXPECT_EQ(log[2].substr(0, 6), "begin ");
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(StoredChoices(), "1011");
}
