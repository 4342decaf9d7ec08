#include "core/operations/command_directions.h"

#include "core/operations/batch_run.h"
#include "core/operations/file_operation_runner.h"
#include "core/operations/view_run_state.h"

void RunCommandDirections(ViewRunState& state, FileOperationRunner& runner, ViewRunHost& host, int operation,
                          const FileOperationTotals& totals, bool first, bool second,
                          const std::function<void(bool first)>& batches) {
    const auto run = [&](bool firstDirection) {
        BeginRun(state);
        batches(firstDirection);
        EndRun(state, host);
    };
    FileOperationCommand command(runner, operation, totals);
    if (first)
        run(true);
    if (second && !state.m_closing && !runner.CommandCancelled())
        run(false);
}
