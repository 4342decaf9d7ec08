#include "core/operations/batch_run.h"

#include "core/operations/file_operation_runner.h"
#include "core/operations/sync_plan.h"
#include "core/system/translation.h"

#include <deque>
#include <vector>

namespace {

void AddPlannedTotals(BatchPlanner planner, FileOperationTotals& totals) {
    for (PlannedBatch batch; planner.Next(batch);) {
        if (batch.noDestination)
            continue;
        totals.files += batch.request.items.size();
        totals.bytes += RequestBytes(batch.request);
    }
}

// The totals of the planners that plan(true) and plan(false) make, where chosen.
template <class Plan> FileOperationTotals PlannedTotals(bool first, bool second, Plan plan) {
    FileOperationTotals totals;
    if (first)
        AddPlannedTotals(plan(true), totals);
    if (second)
        AddPlannedTotals(plan(false), totals);
    return totals;
}

// How many batches a copy plans ahead of the one it runs.
constexpr std::size_t kBatchesAhead = 16;

// Flags play no part in what a request holds.
constexpr std::uint32_t kAnyFlags = 0;

} // namespace

FileOperationCommand::FileOperationCommand(FileOperationRunner& runner, int operation,
                                           const FileOperationTotals& totals)
    : m_runner(runner) {
    m_runner.BeginCommand(operation, totals);
}

FileOperationCommand::~FileOperationCommand() {
    m_runner.EndCommand();
}

FileOperationTotals CopyTotals(const FileRowStore& rows, bool toTarget, bool toSource) {
    return PlannedTotals(toTarget, toSource,
                         [&](bool first) { return BatchPlanner::Copy(rows, first, kAnyFlags); });
}

FileOperationTotals DeleteTotals(const FileRowStore& rows, bool fromSource, bool fromTarget) {
    return PlannedTotals(fromSource, fromTarget,
                         [&](bool first) { return BatchPlanner::Delete(rows, first, kAnyFlags); });
}

void FileCommandOutcome::Add(const FileOperationResult& result) {
    aborted = aborted || result.aborted;
    done += result.done;
    keptNewer += result.keptNewer;
    failed += result.failed;
}

std::uint64_t FileCommandOutcome::Skipped() const {
    const std::uint64_t accounted = done + keptNewer + failed;
    return files > accounted ? files - accounted : 0;
}

std::string FileCommandEndText(const FileCommandOutcome& outcome) {
    const auto line = [](const std::string& pattern, std::uint64_t count) {
        return "\n" + FormatText(pattern, static_cast<unsigned long long>(count));
    };
    const auto n = [](std::uint64_t count) { return static_cast<unsigned long>(count); };
    const std::uint64_t skipped = outcome.Skipped();
    std::string text = Translate("File operation aborted!") + "\n\n" + FileCommandDoneText(outcome);
    text += line(TranslatePlural("%llu skipped", "%llu skipped", n(skipped)), skipped);
    if (outcome.operation == FO_COPY)
        text += line(TranslatePlural("%llu kept because the destination was newer",
                                     "%llu kept because the destination was newer", n(outcome.keptNewer)),
                     outcome.keptNewer);
    text += line(TranslatePlural("%llu failed", "%llu failed", n(outcome.failed)), outcome.failed);
    return text;
}

std::string FileCommandDoneText(const FileCommandOutcome& outcome) {
    const auto count = static_cast<unsigned long>(outcome.done);
    return FormatText(outcome.operation == FO_COPY
                          ? TranslatePlural("%llu file copied", "%llu files copied", count)
                          : TranslatePlural("%llu file deleted", "%llu files deleted", count),
                      static_cast<unsigned long long>(outcome.done));
}

void CopyTaggedRows(const FileRowStore& rows, bool toTarget, bool confirmOverwrites, bool confirmNewFolders,
                    FileOperationRunner& runner, BatchHost& host, FileCommandOutcome& outcome) {
    BatchPlanner planner =
        BatchPlanner::Copy(rows, toTarget, CopyFlags(confirmOverwrites, confirmNewFolders));
    // The batches are planned a few ahead, so that the runner knows the requests that follow the one it runs;
    // a deque keeps each where it is while the runner may look at it.
    std::deque<PlannedBatch> planned;
    const auto planAhead = [&] {
        while (planned.size() <= kBatchesAhead) {
            PlannedBatch batch;
            if (!planner.Next(batch))
                break;
            planned.push_back(std::move(batch));
        }
    };
    if (!host.IsClosing() && !runner.CommandCancelled())
        planAhead();
    while (!planned.empty()) {
        const PlannedBatch& batch = planned.front();
        if (batch.noDestination) {
            host.ReportNoDestination();
        } else {
            std::vector<const FileOperationRequest*> upcoming;
            for (std::size_t i = 0; i < planned.size(); ++i)
                if (!planned[i].noDestination)
                    upcoming.push_back(&planned[i].request);
            runner.Upcoming(upcoming);
            outcome.Add(runner.Run(batch.request));
        }
        planned.pop_front();
        if (host.IsClosing() || runner.CommandCancelled())
            break;
        planAhead();
    }
    runner.Upcoming({});
}

void DeleteTaggedRows(const FileRowStore& rows, bool fromSource, bool confirmDeletions,
                      FileOperationRunner& runner, BatchHost& host, FileCommandOutcome& outcome) {
    BatchPlanner planner = BatchPlanner::Delete(rows, fromSource, DeleteFlags(confirmDeletions));
    for (PlannedBatch batch; !host.IsClosing() && !runner.CommandCancelled() && planner.Next(batch);) {
        const FileOperationResult result = runner.Run(batch.request);
        outcome.Add(result);
        if (result.aborted && batch.keyChanged)
            return;
    }
}
