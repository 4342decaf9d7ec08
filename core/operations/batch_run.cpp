#include "core/operations/batch_run.h"

#include "core/operations/file_operation_runner.h"
#include "core/operations/sync_plan.h"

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

void CopyTaggedRows(const FileRowStore& rows, bool toTarget, bool confirmOverwrites, bool confirmNewFolders,
                    FileOperationRunner& runner, BatchHost& host) {
    BatchPlanner planner =
        BatchPlanner::Copy(rows, toTarget, CopyFlags(confirmOverwrites, confirmNewFolders));
    bool lastAborted = false;
    for (PlannedBatch batch; !host.IsClosing() && planner.Next(batch);) {
        if (runner.CommandCancelled()) {
            // The requests not started count as aborted; the user hears it once, not once for each.
            if (!lastAborted)
                host.ReportAborted();
            return;
        }
        lastAborted = false;
        if (batch.noDestination) {
            host.ReportNoDestination();
        } else if (runner.Run(batch.request).aborted) {
            host.ReportAborted();
            lastAborted = true;
        }
    }
}

void DeleteTaggedRows(const FileRowStore& rows, bool fromSource, bool confirmDeletions,
                      FileOperationRunner& runner, BatchHost& host) {
    BatchPlanner planner = BatchPlanner::Delete(rows, fromSource, DeleteFlags(confirmDeletions));
    for (PlannedBatch batch; !host.IsClosing() && !runner.CommandCancelled() && planner.Next(batch);) {
        if (runner.Run(batch.request).aborted && batch.keyChanged)
            return;
    }
}
