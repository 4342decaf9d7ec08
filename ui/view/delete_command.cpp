#include "core/operations/batch_run.h"
#include "core/operations/confirm_choices.h"
#include "core/operations/file_operation_runner.h"
#include "core/operations/sync_plan.h"
#include "ui/view/confirm_delete_dialog.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"
#include "ui/view/view_batch_host.h"

void CHeaderView::OnDeleteTagged(wxCommandEvent&) {
    if (!m_pFileList || m_bRunning)
        return;
    CConfirmDeleteDlg dialog(m_pFileList);
    const TaggedCounts counts = CountTaggedRows(m_pFileList->Rows());
    dialog.m_strFromSourceText =
        wxString::FromUTF8(FileCountText(counts.toTarget, FileCountKind::DeleteFromSource));
    dialog.m_strFromTargetText =
        wxString::FromUTF8(FileCountText(counts.toSource, FileCountKind::DeleteFromTarget));
    const DeletionChoices stored = ReadDeletionChoices();
    dialog.m_bConfirmDeletions = stored.m_bConfirmDeletions;
    dialog.m_bFromSource = stored.m_bFromSource;
    dialog.m_bFromTarget = stored.m_bFromTarget;
    if (dialog.ShowModal() != wxID_OK)
        return;
    WriteDeletionChoices({dialog.m_bConfirmDeletions, dialog.m_bFromSource, dialog.m_bFromTarget});

    // The list, its tags and its counters stay as they are: the next comparison shows what is gone.
    const bool confirmDeletions = dialog.m_bConfirmDeletions != 0;
    const bool fromSource = counts.toTarget != 0 && dialog.m_bFromSource;
    const bool fromTarget = counts.toSource != 0 && dialog.m_bFromTarget;
    // One progress window follows both sides.
    FileOperationCommand command(FileOperations(), FO_DELETE,
                                 DeleteTotals(m_pFileList->Rows(), fromSource, fromTarget));
    if (fromSource)
        DeleteTaggedFiles(true, confirmDeletions);
    if (fromTarget && !m_bClosing && !FileOperations().CommandCancelled())
        DeleteTaggedFiles(false, confirmDeletions);
}

void CHeaderView::DeleteTaggedFiles(bool fromSource, bool confirmDeletions) {
    ViewBatchHost host(*this);
    DeleteTaggedRows(m_pFileList->Rows(), fromSource, confirmDeletions, FileOperations(), host);
}
