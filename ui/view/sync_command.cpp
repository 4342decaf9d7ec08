#include "core/operations/synchronize_sequence.h"
#include "ui/common/focus_return.h"
#include "ui/view/confirm_synchronize_dialog.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"
#include "ui/view/view_command_host.h"

#include "ui/common/question_dialog.h"
#include "ui/common/shown_text.h"

#include <wx/intl.h>

void CHeaderView::OnSynchronize(wxCommandEvent&) {
    if (!m_pFileList)
        return;
    // The confirmation, the progress window and the comparison that follows all take the keyboard.
    const FocusReturn focus(*m_pFileList);
    ViewCommandHost host(*this);
    RunSynchronize(m_runState, m_pFileList->Rows(), FileOperations(), host);
    focus.GiveBackLater();
}

std::optional<SynchronizeChoices> ViewCommandHost::Confirm(const TaggedCounts& counts,
                                                           const SynchronizeChoices& stored) {
    CConfirmSynchronizeDlg dialog(m_view.FileList());
    dialog.m_strToTargetText =
        wxString::FromUTF8(FileCountText(counts.toTarget, FileCountKind::CopyToTarget));
    dialog.m_strToSourceText =
        wxString::FromUTF8(FileCountText(counts.toSource, FileCountKind::CopyToSource));
    dialog.m_nToTarget = counts.toTarget;
    dialog.m_nToSource = counts.toSource;
    dialog.m_bConfirmOverwrites = stored.m_bConfirmOverwrites;
    dialog.m_bToTarget = stored.m_bToTarget;
    dialog.m_bToSource = stored.m_bToSource;
    dialog.m_bConfirmNewFolders = stored.m_bConfirmNewFolders;
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return SynchronizeChoices{dialog.m_bConfirmOverwrites, dialog.m_bToTarget, dialog.m_bToSource,
                              dialog.m_bConfirmNewFolders};
}

bool ViewCommandHost::ConfirmCreateTopFolder(const std::string& folder, std::int32_t files) {
    // Most likely the folder's name was mistyped, and Yes copies a whole side into a new folder: Enter and
    // Escape say No.
    const wxString message = wxString::Format(
        wxPLURAL("The folder\n%s\ndoes not exist. Create it and copy %d file into it?",
                 "The folder\n%s\ndoes not exist. Create it and copy %d files into it?", files),
        ShownText(folder), files);
    CQuestionDlg question(m_view.GetFrame(), wxART_QUESTION, message,
                          {{wxID_YES, _("&Yes")}, {wxID_NO, _("&No")}}, wxID_NO, wxID_NO);
    return question.ShowModal() == wxID_YES;
}
