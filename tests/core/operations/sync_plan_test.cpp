#include "core/operations/batch_run.h"
#include "core/operations/file_operation_runner.h"
#include "core/operations/sync_plan.h"
#include "core/rows/file_row_store.h"
#include "tests/core/operations/test_rows.h"
#include "tests/support/test_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// A batch in one line: its folder in brackets (a copy only), then each item as "source>destination" (a
// copy) or "source" (a delete); "!" marks a refused copy, "+" a batch that more rows follow.
std::string Describe(const PlannedBatch& batch) {
    std::string text;
    if (batch.request.operation == FO_COPY)
        text += "[" + batch.request.destinationFolder + "]";
    for (const FileOperationItem& item : batch.request.items)
        text += " " + item.source + (batch.request.operation == FO_COPY ? ">" + item.destination : "");
    return text + (batch.noDestination ? " !" : "") + (batch.keyChanged ? " +" : "");
}

std::vector<std::string> Plan(BatchPlanner planner) {
    std::vector<std::string> batches;
    for (PlannedBatch batch; planner.Next(batch);)
        batches.push_back(Describe(batch));
    return batches;
}

// Source-only files in the top folder and in its sub-folders a and b, as a recursive comparison lists
// them, with a folder header row before each pair's files.
const std::vector<TestRow> kThreeFolders = {
    {"/s", "", "/t", "", DIR_TO_TARGET, TAG_NONE, true},
    {"/s", "1", "/t", "", DIR_TO_TARGET},
    {"/s", "2", "/t", "", DIR_TO_TARGET},
    {"/s/a", "", "/t/a", "", DIR_TO_TARGET, TAG_NONE, true},
    {"/s/a", "3", "/t/a", "", DIR_TO_TARGET},
    {"/s/b", "", "/t/b", "", DIR_TO_TARGET, TAG_NONE, true},
    {"/s/b", "4", "/t/b", "", DIR_TO_TARGET},
};

TEST(SyncPlan, CopyBatchesFollowTheRowsAndTheirDestinationFolders) {
    const std::string longFolder = "/t/" + std::string(300, 'x');
    const struct {
        const char* what;
        std::vector<TestRow> rows;
        bool toTarget;
        std::vector<std::string> batches;
    } cases[] = {
        {"three folders give three requests in list order with only their own files",
         kThreeFolders,
         true,
         {"[/t] /s/1>/t/1 /s/2>/t/2 +", "[/t/a] /s/a/3>/t/a/3 +", "[/t/b] /s/b/4>/t/b/4"}},
        {"only tagged rows of the direction are taken",
         {{"/s", "untagged", "/t", "", DIR_TO_TARGET, TAG_OFF},
          {"/s", "same", "/t", "same", DIR_NONE, TAG_NONE},
          {"/s", "older", "/t", "older", DIR_TO_SOURCE},
          {"/s", "newer", "/t", "newer", DIR_TO_TARGET},
          {"/s", "", "/t", "", DIR_TO_TARGET, TAG_ON, true}},
         true,
         {"[/t] /s/newer>/t/newer"}},
        {"nothing tagged gives no request", {{"/s", "a", "/t", "", DIR_TO_TARGET, TAG_OFF}}, true, {}},
        {"target to source: a pair keeps the source's spelling, a one-sided file its own name",
         {{"/s", "Readme.TXT", "/t", "README.txt", DIR_TO_SOURCE},
          {"/s", "", "/t", "only", DIR_TO_SOURCE},
          {"/s", "caf\xc3\xa9", "/t", "cafe\xcc\x81", DIR_TO_SOURCE}},
         false,
         {"[/s] /t/README.txt>/s/Readme.TXT /t/only>/s/only /t/cafe\xcc\x81>/s/caf\xc3\xa9"}},
        {"source to target: a pair keeps the target's spelling",
         {{"/s", "A.txt", "/t", "a.TXT", DIR_TO_TARGET}},
         true,
         {"[/t] /s/A.txt>/t/a.TXT"}},
        {"a folder seen again after another one starts a new request",
         {{"/s", "1", "/t", "", DIR_TO_TARGET},
          {"/s/a", "2", "/t/a", "", DIR_TO_TARGET},
          {"/s", "3", "/t", "", DIR_TO_TARGET}},
         true,
         {"[/t] /s/1>/t/1 +", "[/t/a] /s/a/2>/t/a/2 +", "[/t] /s/3>/t/3"}},
        {"folders are compared byte for byte, letter case included",
         {{"/s", "1", "/t/A", "", DIR_TO_TARGET}, {"/s", "2", "/t/a", "", DIR_TO_TARGET}},
         true,
         {"[/t/A] /s/1>/t/A/1 +", "[/t/a] /s/2>/t/a/2"}},
        {"the root folder takes no second separator",
         {{"/s", "1", "/", "", DIR_TO_TARGET}},
         true,
         {"[/] /s/1>/1"}},
        {"an empty destination folder is refused, not taken as the current folder",
         {{"/s", "1", "", "", DIR_TO_TARGET}, {"/s/a", "2", "", "", DIR_TO_TARGET}},
         true,
         {"[] /s/1>1 /s/a/2>2 !"}},
        {"a destination longer than 256 bytes is not cut",
         {{"/s", "1", longFolder.c_str(), "", DIR_TO_TARGET}},
         true,
         {"[" + longFolder + "] /s/1>" + longFolder + "/1"}},
    };
    for (const auto& c : cases) {
        FileRowStore rows;
        Fill(rows, c.rows);
        EXPECT_EQ(Plan(BatchPlanner::Copy(rows, c.toTarget, CopyFlags(true, true))), c.batches) << c.what;
    }
}

TEST(SyncPlan, DeleteBatchesAreKeyedOnTheOtherSidesFolder) {
    const std::vector<TestRow> rows = {
        {"/s", "1", "/t", "1", DIR_TO_TARGET},
        {"/s", "2", "/t", "2", DIR_TO_SOURCE},
        {"/s", "", "/t", "3", DIR_TO_SOURCE},
        {"/s/a", "4", "/t/a", "", DIR_TO_TARGET},
        {"/s/a", "5", "/t/a", "5", DIR_TO_TARGET, TAG_OFF},
        {"/s/b", "", "/t/b", "6", DIR_TO_SOURCE},
        {"/s", "7", "/t", "7", DIR_TO_TARGET},
    };
    FileRowStore store;
    Fill(store, rows);
    EXPECT_EQ(Plan(BatchPlanner::Delete(store, true, DeleteFlags(true))),
              (std::vector<std::string>{" /s/1 +", " /s/a/4 +", " /s/7"}));
    EXPECT_EQ(Plan(BatchPlanner::Delete(store, false, DeleteFlags(true))),
              (std::vector<std::string>{" /t/2 /t/3 +", " /t/b/6"}));
    PlannedBatch batch;
    BatchPlanner planner = BatchPlanner::Delete(store, true, DeleteFlags(false));
    ASSERT_TRUE(planner.Next(batch));
    EXPECT_EQ(batch.request.operation, FO_DELETE);
    EXPECT_EQ(batch.request.destinationFolder, "");
    EXPECT_EQ(batch.request.items[0].destination, "");
}

// A request names the compared folder of the side it changes (a delete's own side, a copy's destination
// side), as typed, however deep its files lie below it.
TEST(SyncPlan, ARequestCarriesTheComparedFolderOfTheSideItChanges) {
    FileRowStore rows;
    const FolderTexts top = rows.AddFolderTexts("/s/", "/t");
    const FolderTexts sub = rows.AddFolderTexts("a", "/a", top);
    const FolderTexts deep = rows.AddFolderTexts("/b", "/b", sub);
    const struct {
        const FolderTexts& folders;
        const char* source;
        const char* target;
        std::int32_t direction;
    } files[] = {
        {top, "1", "", DIR_TO_TARGET}, {deep, "2", "", DIR_TO_TARGET}, {sub, "", "3", DIR_TO_SOURCE}};
    for (const auto& file : files) {
        const int row = rows.InsertRow();
        rows.SetItemData(row, rows.NewFileItem(file.folders, file.source, file.target, file.direction));
        rows.SetTagMark(row, TAG_ON);
    }
    const struct {
        bool copy;
        bool fromSource;
        std::vector<std::string> batches;
    } cases[] = {
        {false, true, {"{/s/} /s/1 +", "{/s/} /s/a/b/2"}},
        {false, false, {"{/t} /t/a/3"}},
        {true, true, {"{/t}[/t] /s/1>/t/1 +", "{/t}[/t/a/b] /s/a/b/2>/t/a/b/2"}},
        {true, false, {"{/s/}[/s/a] /t/a/3>/s/a/3"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> batches;
        BatchPlanner planner = c.copy ? BatchPlanner::Copy(rows, c.fromSource, CopyFlags(true, true))
                                      : BatchPlanner::Delete(rows, c.fromSource, DeleteFlags(true));
        for (PlannedBatch batch; planner.Next(batch);)
            batches.push_back("{" + batch.request.comparedFolder + "}" + Describe(batch));
        EXPECT_EQ(batches, c.batches) << c.copy << c.fromSource;
    }
}

TEST(SyncPlan, FlagWords) {
    EXPECT_EQ(CopyFlags(true, true), 0x40u);
    EXPECT_EQ(CopyFlags(false, true), 0x50u);
    EXPECT_EQ(CopyFlags(true, false), 0x240u);
    EXPECT_EQ(CopyFlags(false, false), 0x250u);
    EXPECT_EQ(DeleteFlags(true), 0x40u);
    EXPECT_EQ(DeleteFlags(false), 0x50u);

    FileRowStore rows;
    Fill(rows, kThreeFolders);
    PlannedBatch batch;
    for (std::uint32_t flags : {0x40u, 0x250u}) {
        BatchPlanner planner = BatchPlanner::Copy(rows, true, flags);
        ASSERT_TRUE(planner.Next(batch));
        EXPECT_EQ(batch.request.flags, flags);
        EXPECT_EQ(batch.request.operation, FO_COPY);
    }
}

TEST(SyncPlan, CountsAndTexts) {
    FileRowStore rows;
    Fill(rows, {{"/s", "1", "/t", "", DIR_TO_TARGET},
                {"/s", "2", "/t", "2", DIR_TO_SOURCE},
                {"/s", "3", "/t", "3", DIR_TO_SOURCE},
                {"/s", "4", "/t", "4", DIR_TO_SOURCE, TAG_OFF},
                {"/s", "5", "/t", "5", DIR_NONE, TAG_NONE}});
    const TaggedCounts counts = CountTaggedRows(rows);
    EXPECT_EQ(counts.toTarget, 1);
    EXPECT_EQ(counts.toSource, 2);
    EXPECT_EQ(FileCountText(0, FileCountKind::CopyToTarget), "0 files to copy from source to target");
    EXPECT_EQ(FileCountText(1, FileCountKind::CopyToSource), "1 file to copy from target to source");
    EXPECT_EQ(FileCountText(1, FileCountKind::DeleteFromSource), "1 file to delete from source");
    EXPECT_EQ(FileCountText(2, FileCountKind::DeleteFromTarget), "2 files to delete from target");
}

// Records every request and aborts those whose number (from 1) is listed, doing none of their files; the
// others are done whole.
class RecordingRunner : public FileOperationRunner {
public:
    explicit RecordingRunner(std::set<int> aborting = {}) : m_aborting(std::move(aborting)) {}
    FileOperationResult Run(const FileOperationRequest& request) override {
        requests.push_back(request.items.front().source);
        const bool aborted = m_aborting.count(static_cast<int>(requests.size())) > 0;
        return {.aborted = aborted, .done = aborted ? 0 : request.items.size()};
    }
    std::vector<std::string> requests; // each request's first file

private:
    std::set<int> m_aborting;
};

// Records the reports; says the window is closing once the runner has run closeAfter requests.
class RecordingHost : public BatchHost {
public:
    explicit RecordingHost(const RecordingRunner& runner, std::size_t closeAfter = SIZE_MAX)
        : m_runner(runner), m_nCloseAfter(closeAfter) {}
    void ReportNotDone(const FileCommandOutcome&) override { reports += "not done;"; }
    void ReportNoDestination() override { reports += "no destination;"; }
    bool IsClosing() override { return m_runner.requests.size() >= m_nCloseAfter; }
    std::string reports;

private:
    const RecordingRunner& m_runner;
    std::size_t m_nCloseAfter;
};

TEST(SyncPlan, AnAbortedCopyStopsNoneOfTheRestAndTheResultsAddUp) {
    const struct {
        std::set<int> aborting;
        std::uint64_t done;
    } cases[] = {{{}, 4}, {{2}, 3}, {{3}, 3}, {{1, 2, 3}, 0}};
    for (const auto& c : cases) {
        FileRowStore rows;
        Fill(rows, kThreeFolders);
        RecordingRunner runner(c.aborting);
        RecordingHost host(runner);
        FileCommandOutcome outcome{.operation = FO_COPY, .files = 4};
        CopyTaggedRows(rows, true, true, true, runner, host, outcome);
        EXPECT_EQ(runner.requests, (std::vector<std::string>{"/s/1", "/s/a/3", "/s/b/4"}));
        EXPECT_EQ(host.reports, "") << "the end of the command tells, not each request";
        EXPECT_EQ(outcome.done, c.done);
        EXPECT_EQ(outcome.Skipped(), 4 - c.done);
        EXPECT_EQ(outcome.aborted, !c.aborting.empty());
    }
}

TEST(SyncPlan, ACopyWithoutDestinationIsReportedAndNotRun) {
    FileRowStore rows;
    Fill(rows, {{"/s", "1", "/t", "", DIR_TO_TARGET},
                {"/s", "2", "", "", DIR_TO_TARGET},
                {"/s", "3", "/t/a", "", DIR_TO_TARGET}});
    RecordingRunner runner;
    RecordingHost host(runner);
    FileCommandOutcome outcome;
    CopyTaggedRows(rows, true, false, false, runner, host, outcome);
    EXPECT_EQ(runner.requests, (std::vector<std::string>{"/s/1", "/s/3"}));
    EXPECT_EQ(host.reports, "no destination;");
}

TEST(SyncPlan, AnAbortedDeleteBatchWithRowsAfterItEndsTheSide) {
    const struct {
        std::set<int> aborting;
        std::vector<std::string> requests;
    } cases[] = {
        {{}, {"/s/1", "/s/a/3", "/s/b/4"}},
        {{1}, {"/s/1"}},
        {{2}, {"/s/1", "/s/a/3"}},
        {{3}, {"/s/1", "/s/a/3", "/s/b/4"}},
    };
    for (const auto& c : cases) {
        FileRowStore rows;
        Fill(rows, kThreeFolders);
        RecordingRunner runner(c.aborting);
        RecordingHost host(runner);
        FileCommandOutcome outcome;
        DeleteTaggedRows(rows, true, false, runner, host, outcome);
        EXPECT_EQ(runner.requests, c.requests);
    }
}

TEST(SyncPlan, NoRequestStartsOnceTheWindowIsClosing) {
    FileRowStore rows;
    Fill(rows, kThreeFolders);
    for (bool copy : {true, false}) {
        RecordingRunner runner;
        RecordingHost host(runner, 1);
        FileCommandOutcome outcome;
        if (copy)
            CopyTaggedRows(rows, true, true, true, runner, host, outcome);
        else
            DeleteTaggedRows(rows, true, true, runner, host, outcome);
        EXPECT_EQ(runner.requests, (std::vector<std::string>{"/s/1"})) << (copy ? "copy" : "delete");
    }
}

} // namespace

namespace {

// Cancels the command as its request number cancelAt (from 1) ends, that request aborted or not.
class CancellingRunner : public RecordingRunner {
public:
    CancellingRunner(std::size_t cancelAt, bool abortsIt) : m_nCancelAt(cancelAt), m_bAbortsIt(abortsIt) {}
    FileOperationResult Run(const FileOperationRequest& request) override {
        RecordingRunner::Run(request);
        return {requests.size() == m_nCancelAt && m_bAbortsIt};
    }
    bool CommandCancelled() const override { return requests.size() >= m_nCancelAt; }

private:
    std::size_t m_nCancelAt;
    bool m_bAbortsIt;
};

} // namespace

TEST(SyncPlan, ACancelledCommandStartsNoFurtherRequest) {
    for (bool abortsIt : {true, false}) {
        FileRowStore rows;
        Fill(rows, kThreeFolders);
        CancellingRunner runner(2, abortsIt);
        RecordingHost host(runner);
        FileCommandOutcome outcome;
        CopyTaggedRows(rows, true, true, true, runner, host, outcome);
        EXPECT_EQ(runner.requests, (std::vector<std::string>{"/s/1", "/s/a/3"})) << abortsIt;
        EXPECT_EQ(host.reports, "") << abortsIt;
        CancellingRunner deleting(1, abortsIt);
        DeleteTaggedRows(rows, true, true, deleting, host, outcome);
        EXPECT_EQ(deleting.requests, (std::vector<std::string>{"/s/1"})) << abortsIt;
    }
}

TEST(SyncPlan, TheTotalsCountTheFilesAndBytesOfTheChosenDirections) {
    TestTree tree;
    tree.file("s/1", 1600000000, 0, "abc");
    tree.file("t/2", 1600000000, 0, "hello");
    const std::string source = tree.path("s"), target = tree.path("t");
    FileRowStore rows;
    Fill(rows, {{source.c_str(), "1", target.c_str(), "", DIR_TO_TARGET},
                {source.c_str(), "", target.c_str(), "2", DIR_TO_SOURCE},
                {source.c_str(), "x", "", "", DIR_TO_TARGET}});
    const auto totals = [](FileOperationTotals t) {
        return std::to_string(t.files) + "/" + std::to_string(t.bytes);
    };
    EXPECT_EQ(totals(CopyTotals(rows, true, true)), "2/8") << "a copy without a destination does not count";
    EXPECT_EQ(totals(CopyTotals(rows, false, true)), "1/5");
    EXPECT_EQ(totals(DeleteTotals(rows, true, false)), "2/3");
    EXPECT_EQ(totals(DeleteTotals(rows, false, false)), "0/0");
}
