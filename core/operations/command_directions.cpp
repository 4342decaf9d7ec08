#include "core/operations/command_directions.h"

#include "core/operations/batch_run.h"
#include "core/operations/file_operation_runner.h"
#include "core/operations/view_run_state.h"

void RunCommandDirections(ViewRunState& state, FileOperationRunner& runner, ViewRunHost& host,
                          BatchHost& reports, int operation, const FileOperationTotals& totals, bool first,
                          bool second,
                          const std::function<void(bool first, FileCommandOutcome& outcome)>& batches) {
    FileCommandOutcome outcome{.operation = operation, .files = totals.files};
    const auto run = [&](const std::function<void()>& work) {
        BeginRun(state);
        work();
        EndRun(state, host);
    };
    {
        FileOperationCommand command(runner, operation, totals);
        if (first)
            run([&] { batches(true, outcome); });
        if (second && !state.m_closing && !runner.CommandCancelled())
            run([&] { batches(false, outcome); });
    }
    // After the progress window has gone.
    if (state.m_closing)
        return;
    if (!outcome.AllDone())
        run([&] { reports.ReportNotDone(outcome); });
    else
        reports.ReportDone(outcome);
}
