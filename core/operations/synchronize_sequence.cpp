#include "core/operations/synchronize_sequence.h"

#include "core/operations/batch_run.h"
#include "core/operations/command_directions.h"
#include "core/operations/missing_top_folder.h"
#include "core/rows/file_row_store.h"

namespace {

// Whether a chosen direction's copies go ahead: its destination top folder is there, or the user agreed to
// have it made.
bool MayCopyInto(const FileRowStore& rows, bool toTarget, std::int32_t files, SynchronizeCommandHost& host) {
    if (!TopFolderMissingNow(rows, toTarget))
        return true;
    const std::string& folder = rows.TopFolder(!toTarget);
    if (!host.ConfirmCreateTopFolder(folder, files))
        return false;
    MakeMissingTopFolder(folder);
    return true;
}

} // namespace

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
    const bool toTargetChosen = counts.toTarget != 0 && chosen->m_bToTarget;
    const bool toSourceChosen = counts.toSource != 0 && chosen->m_bToSource;
    const bool toTarget = toTargetChosen && MayCopyInto(rows, true, counts.toTarget, host);
    const bool toSource = toSourceChosen && MayCopyInto(rows, false, counts.toSource, host);
    // Every chosen direction was declined: nothing is copied, and no comparison throws the tags away.
    if ((toTargetChosen || toSourceChosen) && !toTarget && !toSource)
        return;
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
