#include "operations/batch_run.h"

#include "operations/file_operation_runner.h"
#include "operations/sync_plan.h"

void CopyTaggedRows(const FileRowStore& rows, bool toTarget, bool confirmOverwrites, bool confirmNewFolders,
                    FileOperationRunner& runner, CopyReports& reports) {
    BatchPlanner planner =
        BatchPlanner::Copy(rows, toTarget, CopyFlags(confirmOverwrites, confirmNewFolders));
    for (PlannedBatch batch; planner.Next(batch);) {
        if (batch.noDestination)
            reports.ReportNoDestination();
        else if (runner.Run(batch.request).aborted)
            reports.ReportAborted();
    }
}

void DeleteTaggedRows(const FileRowStore& rows, bool fromSource, bool confirmDeletions,
                      FileOperationRunner& runner) {
    BatchPlanner planner = BatchPlanner::Delete(rows, fromSource, DeleteFlags(confirmDeletions));
    for (PlannedBatch batch; planner.Next(batch);) {
        if (runner.Run(batch.request).aborted && batch.keyChanged)
            return;
    }
}
