#include "ui/common/question_dialog.h"

#include "ui/common/accessible_widgets.h"
#include "ui/common/text_wrap.h"

#include <atk/atk.h>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// The widest a message line may be, in dialog units (about 60 average characters).
constexpr int kMessageWidth = 240;

} // namespace

CQuestionDlg::CQuestionDlg(wxWindow* parent, const wxArtID& icon, const wxString& message,
                           const std::vector<QuestionButton>& buttons, int defaultId, int escapeId,
                           const std::vector<QuestionDetail>& details)
    : wxDialog(parent, wxID_ANY, "Quendril"), m_icon(icon), m_buttons(buttons), m_strMessage(message),
      m_details(details), m_nDefaultId(defaultId) {
    const int gap = FromDIP(10);
    const int width = ConvertDialogToPixels(wxSize(kMessageWidth, 0)).x;

    auto* text = new wxBoxSizer(wxVERTICAL);
    auto* shown = new wxStaticText(this, wxID_ANY, wxEmptyString);
    shown->SetLabelText(WrapText(message, *shown, width));
    text->Add(shown);
    if (!details.empty()) {
        auto* grid = new wxFlexGridSizer(2, gap / 2, gap);
        for (const QuestionDetail& detail : details) {
            auto* label = new wxStaticText(this, wxID_ANY, wxEmptyString);
            label->SetLabelText(detail.label);
            auto* value = new wxStaticText(this, wxID_ANY, wxEmptyString);
            value->SetLabelText(WrapText(detail.value, *value, width - label->GetBestSize().x - gap));
            grid->Add(label);
            grid->Add(value);
        }
        text->Add(grid, 0, wxTOP, gap);
    }

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmapBundle(icon, wxART_MESSAGE_BOX)), 0,
              wxRIGHT, gap);
    body->Add(text, 1);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    wxButton* defaultButton = nullptr;
    for (const QuestionButton& button : buttons) {
        auto* control = new wxButton(this, button.id, button.label);
        control->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { EndModal(event.GetId()); });
        row->Add(control, 0, wxLEFT, gap / 2);
        if (button.id == defaultId)
            defaultButton = control;
    }

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(body, 1, wxEXPAND | wxALL, gap);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizerAndFit(sizer);

    // An alert, which a screen reader reads as it opens: the labels it finds shown at that moment, then the
    // description, which holds the whole text, as a label may not be shown yet when the window opens.
    wxString whole = message;
    for (const QuestionDetail& detail : details)
        whole += "\n" + detail.label + " " + detail.value;
    NameAccessible(*this, GetTitle(), ATK_ROLE_ALERT, whole);
    SetEscapeId(escapeId);
    if (defaultButton) {
        defaultButton->SetDefault();
        defaultButton->SetFocus();
    }
    CentreOnParent();
}
