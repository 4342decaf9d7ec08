#include "core/operations/batch_run.h"
#include "core/operations/confirm_choices.h"
#include "core/operations/file_operation_runner.h"
#include "core/operations/sync_plan.h"
#include "ui/settings/history_combo.h"
#include "ui/view/confirm_synchronize_dialog.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"
#include "ui/view/view_batch_host.h"

void CHeaderView::OnSynchronize(wxCommandEvent&) {
    if (!m_pFileList || m_bRunning)
        return;
    CConfirmSynchronizeDlg dialog(m_pFileList);
    const TaggedCounts counts = CountTaggedRows(m_pFileList->Rows());
    dialog.m_strToTargetText =
        wxString::FromUTF8(FileCountText(counts.toTarget, FileCountKind::CopyToTarget));
    dialog.m_strToSourceText =
        wxString::FromUTF8(FileCountText(counts.toSource, FileCountKind::CopyToSource));
    dialog.m_nToTarget = counts.toTarget;
    dialog.m_nToSource = counts.toSource;
    const SynchronizeChoices stored = ReadSynchronizeChoices();
    dialog.m_bConfirmOverwrites = stored.m_bConfirmOverwrites;
    dialog.m_bToTarget = stored.m_bToTarget;
    dialog.m_bToSource = stored.m_bToSource;
    dialog.m_bConfirmNewFolders = stored.m_bConfirmNewFolders;
    if (dialog.ShowModal() != wxID_OK)
        return;
    WriteSynchronizeChoices(
        {dialog.m_bConfirmOverwrites, dialog.m_bToTarget, dialog.m_bToSource, dialog.m_bConfirmNewFolders});

    const bool confirmOverwrites = dialog.m_bConfirmOverwrites != 0;
    const bool confirmNewFolders = dialog.m_bConfirmNewFolders != 0;
    const bool toTarget = counts.toTarget != 0 && dialog.m_bToTarget;
    const bool toSource = counts.toSource != 0 && dialog.m_bToSource;
    {
        // One progress window follows both directions.
        FileOperationCommand command(FileOperations(), FO_COPY,
                                     CopyTotals(m_pFileList->Rows(), toTarget, toSource));
        if (toTarget)
            CopyTaggedFiles(true, confirmOverwrites, confirmNewFolders);
        if (toSource && !m_bClosing && !FileOperations().CommandCancelled())
            CopyTaggedFiles(false, confirmOverwrites, confirmNewFolders);
    }
    // The boxes' texts as they are now, which may differ from those the rows were listed with.
    if (!m_bClosing)
        CompareFolders(m_pSourceBox->GetValue(), m_pTargetBox->GetValue(), m_pFileTypesBox->GetValue());
}

void CHeaderView::CopyTaggedFiles(bool toTarget, bool confirmOverwrites, bool confirmNewFolders) {
    ViewBatchHost host(*this);
    CopyTaggedRows(m_pFileList->Rows(), toTarget, confirmOverwrites, confirmNewFolders, FileOperations(),
                   host);
}
