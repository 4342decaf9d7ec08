#include "core/operations/delete_sequence.h"
#include "ui/common/focus_return.h"
#include "ui/view/confirm_delete_dialog.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"
#include "ui/view/view_command_host.h"

void CHeaderView::OnDeleteTagged(wxCommandEvent&) {
    if (!m_pFileList)
        return;
    // The confirmation, the questions and the progress window take the keyboard.
    const FocusReturn focus(*m_pFileList);
    ViewCommandHost host(*this);
    RunDeleteTagged(m_runState, m_pFileList->Rows(), FileOperations(), host);
    focus.GiveBackLater();
}

std::optional<DeletionChoices> ViewCommandHost::Confirm(const TaggedCounts& counts,
                                                        const DeletionChoices& stored) {
    CConfirmDeleteDlg dialog(m_view.FileList());
    dialog.m_strFromSourceText =
        wxString::FromUTF8(FileCountText(counts.toTarget, FileCountKind::DeleteFromSource));
    dialog.m_strFromTargetText =
        wxString::FromUTF8(FileCountText(counts.toSource, FileCountKind::DeleteFromTarget));
    dialog.m_bConfirmDeletions = stored.m_bConfirmDeletions;
    dialog.m_bFromSource = stored.m_bFromSource;
    dialog.m_bFromTarget = stored.m_bFromTarget;
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return DeletionChoices{dialog.m_bConfirmDeletions, dialog.m_bFromSource, dialog.m_bFromTarget};
}
