#pragma once

#include "ui/view/data_dialog.h"

#include <cstdint>

class wxCheckBox;

inline constexpr int IDC_FROM_SOURCE = 1003;
inline constexpr int IDC_FROM_TARGET = 1022;

// Confirm Deletions: the two sides with their file counts and "Confirm deletions", with OK and Cancel. A
// plain data carrier like Confirm Synchronize; both sides can be ticked whatever their counts.
class CConfirmDeleteDlg : public DataDialog {
public:
    // The dialog belongs to parent's top-level window and opens centred on it.
    explicit CConfirmDeleteDlg(wxWindow* parent);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxString m_strFromSourceText;
    wxString m_strFromTargetText;
    wxCheckBox* m_btnFromTarget = nullptr;
    wxCheckBox* m_btnFromSource = nullptr;
    std::int32_t m_bConfirmDeletions = 0;
    std::int32_t m_bFromSource = 0;
    std::int32_t m_bFromTarget = 0;

private:
    wxCheckBox* m_pConfirmDeletions = nullptr;
};
