#include "ui/view/confirm_synchronize_dialog.h"

#include "core/operations/options_values.h"
#include "ui/view/confirm_dialog_layout.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

CConfirmSynchronizeDlg::CConfirmSynchronizeDlg(wxWindow* parent)
    : DataDialog(parent ? wxGetTopLevelParent(parent) : nullptr, wxID_ANY, _("Confirm Synchronize")) {
    const std::vector<wxCheckBox*> checks = LayOutConfirmDialog(
        *this, {{{"compare-to-target", IDC_TO_TARGET, ""}, {"compare-to-source", IDC_TO_SOURCE, ""}},
                {{"crossed-page", IDC_CONFIRM, wxTRANSLATE("Confirm overwrites")},
                 {"new-folder", IDC_CONFIRM_NEW_FOLDERS, wxTRANSLATE("Confirm new folders")}}});
    m_btnToTarget = checks[0];
    m_btnToSource = checks[1];
    m_pConfirmOverwrites = checks[2];
    m_pConfirmNewFolders = checks[3];
    DescribeDirections(*this, {m_btnToTarget, m_btnToSource});
    for (wxCheckBox* direction : {m_btnToTarget, m_btnToSource})
        direction->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
            UpdateOk();
            event.Skip();
        });
}

bool CConfirmSynchronizeDlg::HasFilesToCopy() const {
    return (m_nToTarget != 0 && m_btnToTarget->GetValue()) || (m_nToSource != 0 && m_btnToSource->GetValue());
}

void CConfirmSynchronizeDlg::UpdateOk() {
    FindWindow(wxID_OK)->Enable(HasFilesToCopy());
}

bool CConfirmSynchronizeDlg::TransferDataToWindow() {
    m_pConfirmOverwrites->SetValue(CheckBoxTicked(m_bConfirmOverwrites));
    m_btnToTarget->SetValue(CheckBoxTicked(m_bToTarget));
    m_btnToSource->SetValue(CheckBoxTicked(m_bToSource));
    m_pConfirmNewFolders->SetValue(CheckBoxTicked(m_bConfirmNewFolders));
    m_btnToTarget->Enable(m_nToTarget != 0);
    m_btnToTarget->SetLabel(m_strToTargetText);
    m_btnToSource->Enable(m_nToSource != 0);
    m_btnToSource->SetLabel(m_strToSourceText);
    UpdateOk();
    // The keys start on OK, or while it cannot be pressed on the first direction that has files.
    wxWindow* focus = FindWindow(wxID_OK);
    if (!focus->IsEnabled())
        focus = m_nToTarget != 0 ? m_btnToTarget : m_nToSource != 0 ? m_btnToSource : FindWindow(wxID_CANCEL);
    focus->SetFocus();
    RefitConfirmDialog(*this);
    return true;
}

bool CConfirmSynchronizeDlg::TransferDataFromWindow() {
    m_bConfirmOverwrites = CheckBoxMember(m_pConfirmOverwrites->GetValue());
    m_bToTarget = CheckBoxMember(m_btnToTarget->GetValue());
    m_bToSource = CheckBoxMember(m_btnToSource->GetValue());
    m_bConfirmNewFolders = CheckBoxMember(m_pConfirmNewFolders->GetValue());
    return true;
}
