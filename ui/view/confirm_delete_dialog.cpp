#include "ui/view/confirm_delete_dialog.h"

#include "core/operations/options_values.h"
#include "ui/view/confirm_dialog_layout.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

CConfirmDeleteDlg::CConfirmDeleteDlg(wxWindow* parent)
    : DataDialog(parent ? wxGetTopLevelParent(parent) : nullptr, wxID_ANY, _("Confirm Deletions")) {
    const std::vector<wxCheckBox*> checks = LayOutConfirmDialog(
        *this, {{{"compare-to-target", IDC_FROM_SOURCE, ""}, {"compare-to-source", IDC_FROM_TARGET, ""}},
                {{"crossed-page", IDC_CONFIRM, wxTRANSLATE("Confirm deletions")}}});
    m_btnFromSource = checks[0];
    m_btnFromTarget = checks[1];
    m_pConfirmDeletions = checks[2];
    DescribeDirections(*this, {m_btnFromSource, m_btnFromTarget});
}

bool CConfirmDeleteDlg::TransferDataToWindow() {
    m_pConfirmDeletions->SetValue(CheckBoxTicked(m_bConfirmDeletions));
    m_btnFromSource->SetValue(CheckBoxTicked(m_bFromSource));
    m_btnFromTarget->SetValue(CheckBoxTicked(m_bFromTarget));
    m_btnFromSource->SetLabel(m_strFromSourceText);
    m_btnFromTarget->SetLabel(m_strFromTargetText);
    RefitConfirmDialog(*this);
    return true;
}

bool CConfirmDeleteDlg::TransferDataFromWindow() {
    m_bConfirmDeletions = CheckBoxMember(m_pConfirmDeletions->GetValue());
    m_bFromSource = CheckBoxMember(m_btnFromSource->GetValue());
    m_bFromTarget = CheckBoxMember(m_btnFromTarget->GetValue());
    return true;
}
