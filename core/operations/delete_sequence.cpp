#include "core/operations/delete_sequence.h"

#include "core/operations/batch_run.h"
#include "core/operations/command_directions.h"

void RunDeleteTagged(ViewRunState& state, FileRowStore& rows, FileOperationRunner& runner,
                     DeleteCommandHost& host) {
    if (state.m_running)
        return;
    const TaggedCounts counts = CountTaggedRows(rows);
    const std::optional<DeletionChoices> chosen =
        ConfirmAndStoreChoices(host, counts, ReadDeletionChoices, WriteDeletionChoices);
    if (!chosen)
        return;

    const bool confirmDeletions = chosen->m_bConfirmDeletions != 0;
    const bool fromSource = counts.toTarget != 0 && chosen->m_bFromSource;
    const bool fromTarget = counts.toSource != 0 && chosen->m_bFromTarget;
    RunCommandDirections(
        state, runner, host, host.Batches(), FO_DELETE, DeleteTotals(rows, fromSource, fromTarget),
        fromSource, fromTarget, [&](bool sourceSide, FileCommandOutcome& outcome) {
            DeleteTaggedRows(rows, sourceSide, confirmDeletions, runner, host.Batches(), outcome);
        });
}
