#include "core/operations/batch_run.h"

#include "core/operations/file_operation_runner.h"
#include "core/operations/sync_plan.h"

void CopyTaggedRows(const FileRowStore& rows, bool toTarget, bool confirmOverwrites, bool confirmNewFolders,
                    FileOperationRunner& runner, BatchHost& host) {
    BatchPlanner planner =
        BatchPlanner::Copy(rows, toTarget, CopyFlags(confirmOverwrites, confirmNewFolders));
    for (PlannedBatch batch; !host.IsClosing() && planner.Next(batch);) {
        if (batch.noDestination)
            host.ReportNoDestination();
        else if (runner.Run(batch.request).aborted)
            host.ReportAborted();
    }
}

void DeleteTaggedRows(const FileRowStore& rows, bool fromSource, bool confirmDeletions,
                      FileOperationRunner& runner, BatchHost& host) {
    BatchPlanner planner = BatchPlanner::Delete(rows, fromSource, DeleteFlags(confirmDeletions));
    for (PlannedBatch batch; !host.IsClosing() && planner.Next(batch);) {
        if (runner.Run(batch.request).aborted && batch.keyChanged)
            return;
    }
}
