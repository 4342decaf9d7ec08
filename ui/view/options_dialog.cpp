#include "ui/view/options_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {

// Adds a control to a box, indented from its frame.
void AddToBox(wxStaticBoxSizer* box, wxWindow* control, int gap) {
    box->AddSpacer(gap / 2);
    box->Add(control, 0, wxLEFT | wxRIGHT, gap);
}

// The width of the two boxes and of the buttons, in dialog units, so that the dialog keeps its proportions
// with any font and scale.
constexpr int kBoxWidth = 175;
constexpr int kButtonWidth = 50;

} // namespace

COptionsDlg::COptionsDlg(wxWindow* parent) : DataDialog(parent, wxID_ANY, _("Options")) {
    const int gap = FromDIP(7);

    // Created in the order Tab moves through them: OK, Cancel, the two check boxes, the filter buttons.
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));

    auto* displayBox = new wxStaticBoxSizer(wxVERTICAL, this);
    wxStaticBox* display = displayBox->GetStaticBox();
    m_pSuppressIcons = new wxCheckBox(display, IDC_SUPPRESS_ICONS, _("Suppress file icons"));
    m_pLongDates = new wxCheckBox(display, IDC_LONG_DATES, _("Long dates"));
    AddToBox(displayBox, m_pSuppressIcons, gap);
    AddToBox(displayBox, m_pLongDates, gap);
    displayBox->AddSpacer(gap / 2);

    auto* filterBox =
        new wxStaticBoxSizer(new wxStaticBox(this, IDC_FILTER_GROUP, _("Filter Setting")), wxVERTICAL);
    wxStaticBox* filter = filterBox->GetStaticBox();
    const wxString filterTexts[kFilterButtonCount] = {_("All"), _("Matching only"), _("Unmatched only")};
    for (int button = 0; button < kFilterButtonCount; ++button) {
        m_pFilterButtons[button] =
            new wxRadioButton(filter, IDC_FILTER_ALL + button, filterTexts[button], wxDefaultPosition,
                              wxDefaultSize, button == 0 ? wxRB_GROUP : 0);
        AddToBox(filterBox, m_pFilterButtons[button], gap);
    }
    filterBox->AddSpacer(gap / 2);
    m_pNoFilterButton = new wxRadioButton(filter, wxID_ANY, wxEmptyString);
    m_pNoFilterButton->Hide();

    const int boxWidth = ConvertDialogToPixels(wxSize(kBoxWidth, 0)).x;
    displayBox->SetMinSize(boxWidth, -1);
    filterBox->SetMinSize(boxWidth, -1);

    const wxSize buttonSize(ConvertDialogToPixels(wxSize(kButtonWidth, 0)).x, -1);
    ok->SetMinSize(buttonSize);
    cancel->SetMinSize(buttonSize);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxRIGHT, 2 * gap);
    buttons->Add(cancel);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(displayBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    sizer->Add(filterBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, gap);
    SetSizerAndFit(sizer);

    ok->SetDefault();
    ok->SetFocus();
    CentreOnParent();
}

bool COptionsDlg::TransferDataToWindow() {
    ShowControls(ControlsFromValues({m_bSuppressIcons, m_bLongDates, m_nFilter}));
    return true;
}

bool COptionsDlg::TransferDataFromWindow() {
    const OptionsValues values = ValuesFromControls(ShownControls());
    m_bSuppressIcons = values.m_bSuppressIcons;
    m_bLongDates = values.m_bLongDates;
    m_nFilter = values.m_nFilter;
    return true;
}

OptionsControls COptionsDlg::ShownControls() const {
    OptionsControls controls{m_pSuppressIcons->GetValue(), m_pLongDates->GetValue(), -1};
    for (int button = 0; button < kFilterButtonCount; ++button)
        if (m_pFilterButtons[button]->GetValue())
            controls.filterButton = button;
    return controls;
}

void COptionsDlg::ShowControls(const OptionsControls& controls) {
    m_pSuppressIcons->SetValue(controls.suppressIcons);
    m_pLongDates->SetValue(controls.longDates);
    const bool none = controls.filterButton < 0 || controls.filterButton >= kFilterButtonCount;
    (none ? m_pNoFilterButton : m_pFilterButtons[controls.filterButton])->SetValue(true);
}
