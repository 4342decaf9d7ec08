#include "core/operations/batch_run.h"

#include "core/operations/file_operation_runner.h"
#include "core/operations/sync_plan.h"
#include "core/system/translation.h"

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
    for (PlannedBatch batch; !host.IsClosing() && !runner.CommandCancelled() && planner.Next(batch);) {
        if (batch.noDestination)
            host.ReportNoDestination();
        else
            outcome.Add(runner.Run(batch.request));
    }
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
