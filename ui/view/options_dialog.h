#pragma once

#include "core/operations/options_values.h"
#include "ui/view/data_dialog.h"

#include <cstdint>

class wxCheckBox;
class wxRadioButton;

inline constexpr int IDC_SUPPRESS_ICONS = 1010;
inline constexpr int IDC_LONG_DATES = 1011;
inline constexpr int IDC_FILTER_ALL = 1014;
inline constexpr int IDC_FILTER_MATCHING = 1015;
inline constexpr int IDC_FILTER_UNMATCHED = 1016;
inline constexpr int IDC_FILTER_GROUP = 1021;

// The Options dialog: "Suppress file icons", "Long dates" and the "Filter Setting" buttons, with OK and
// Cancel. A plain data carrier: the caller sets the three members, shows it modally and reads them after OK.
class COptionsDlg : public DataDialog {
public:
    explicit COptionsDlg(wxWindow* parent);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // What the controls show now.
    OptionsControls ShownControls() const;

    std::int32_t m_bSuppressIcons = 0;
    std::int32_t m_bLongDates = 0;
    std::int32_t m_nFilter = -1;

private:
    void ShowControls(const OptionsControls& controls);

    wxCheckBox* m_pSuppressIcons;
    wxCheckBox* m_pLongDates;
    wxRadioButton* m_pFilterButtons[kFilterButtonCount];
    // A hidden last member of the filter group: GTK always has one button of a group selected, so this one
    // is selected when none of the three is.
    wxRadioButton* m_pNoFilterButton;
};
