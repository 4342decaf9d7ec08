#pragma once

#include "ui/view/data_dialog.h"

#include <cstdint>

class wxCheckBox;

inline constexpr int IDC_TO_TARGET = 1006;
inline constexpr int IDC_TO_SOURCE = 1007;
inline constexpr int IDC_CONFIRM_NEW_FOLDERS = 1012;

// Confirm Synchronize: the two copy directions with their file counts, "Confirm overwrites" and "Confirm
// new folders", with OK and Cancel. A plain data carrier: the caller sets the texts, the counts and the
// check states, shows it modally and reads the check states after OK. A direction with no files cannot be
// changed, but shows and returns its state. OK can be pressed only while a ticked direction has files to
// copy, so that OK never copies nothing (and the comparison after it never throws the tags away for
// nothing); until then the keys start on the first direction that has files.
class CConfirmSynchronizeDlg : public DataDialog {
public:
    // The dialog belongs to parent's top-level window and opens centred on it.
    explicit CConfirmSynchronizeDlg(wxWindow* parent);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxString m_strToTargetText;
    wxString m_strToSourceText;
    std::int32_t m_nToTarget = 0;
    std::int32_t m_nToSource = 0;
    wxCheckBox* m_btnToSource = nullptr;
    wxCheckBox* m_btnToTarget = nullptr;
    std::int32_t m_bConfirmOverwrites = 0;
    std::int32_t m_bToTarget = 0;
    std::int32_t m_bToSource = 0;
    std::int32_t m_bConfirmNewFolders = 0;

private:
    // Whether a ticked direction has files to copy, as the boxes are now.
    bool HasFilesToCopy() const;
    void UpdateOk();

    wxCheckBox* m_pConfirmOverwrites = nullptr;
    wxCheckBox* m_pConfirmNewFolders = nullptr;
};
