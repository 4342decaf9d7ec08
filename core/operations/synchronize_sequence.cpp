#include "core/operations/synchronize_sequence.h"

#include "core/operations/batch_run.h"
#include "core/operations/command_directions.h"

void RunSynchronize(ViewRunState& state, FileRowStore& rows, FileOperationRunner& runner,
                    SynchronizeCommandHost& host) {
    if (state.m_running)
        return;
    const TaggedCounts counts = CountTaggedRows(rows);
    const std::optional<SynchronizeChoices> chosen =
        ConfirmAndStoreChoices(host, counts, ReadSynchronizeChoices, WriteSynchronizeChoices);
    if (!chosen)
        return;

    const bool confirmOverwrites = chosen->m_bConfirmOverwrites != 0;
    const bool confirmNewFolders = chosen->m_bConfirmNewFolders != 0;
    const bool toTarget = counts.toTarget != 0 && chosen->m_bToTarget;
    const bool toSource = counts.toSource != 0 && chosen->m_bToSource;
    RunCommandDirections(state, runner, host, host.Batches(), FO_COPY, CopyTotals(rows, toTarget, toSource),
                         toTarget, toSource, [&](bool sourceToTarget, FileCommandOutcome& outcome) {
                             CopyTaggedRows(rows, sourceToTarget, confirmOverwrites, confirmNewFolders,
                                            runner, host.Batches(), outcome);
                         });
    // The boxes' texts as they are now, which may differ from those the rows were listed with.
    if (!state.m_closing) {
        host.TakeBoxTexts();
        RunComparison(state, rows, host);
    }
}
