#include "ui/view/confirm_dialog_layout.h"

#include "ui/common/accessible_widgets.h"
#include "ui/common/user_language.h"
#include "ui/resources/icons.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>

namespace {

// The arrangement in dialog units, so that the dialog keeps its proportions with any font and scale: the
// boxes are at least 175 wide, each row 20 high with its picture centred in an 18-wide cell and the check
// box 2 further on, taking the rest of the row; the buttons are 50 wide with 16 between them.
constexpr int kBoxWidth = 175;
constexpr int kRowHeight = 20;
constexpr int kPictureCell = 18;
constexpr int kPictureGap = 2;
constexpr int kButtonWidth = 50;
constexpr int kButtonGap = 16;
constexpr int kMargin = 5;

} // namespace

std::vector<wxCheckBox*> LayOutConfirmDialog(wxDialog& dialog,
                                             std::initializer_list<std::initializer_list<ConfirmRow>> boxes) {
    auto units = [&](int x, int y) { return dialog.ConvertDialogToPixels(wxSize(x, y)); };
    const int margin = units(kMargin, 0).x;

    // Created in the order Tab moves through them.
    auto* ok = new wxButton(&dialog, wxID_OK, _("OK"));
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, _("Cancel"));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    std::vector<wxCheckBox*> checks;
    for (const auto& rows : boxes) {
        auto* boxSizer = new wxStaticBoxSizer(wxVERTICAL, &dialog);
        wxStaticBox* box = boxSizer->GetStaticBox();
        boxSizer->SetMinSize(units(kBoxWidth, 0).x, -1);
        for (const ConfirmRow& row : rows) {
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            line->SetMinSize(-1, units(0, kRowHeight).y);
            auto* picture = new wxStaticBitmap(box, wxID_ANY, LoadPicture(row.picture));
            line->Add(picture, 0, wxALIGN_CENTER_VERTICAL);
            line->SetItemMinSize(picture, units(kPictureCell, 0).x, -1);
            auto* check = new wxCheckBox(box, row.id, *row.text ? TranslatedText(row.text) : wxString());
            line->AddSpacer(units(kPictureGap, 0).x);
            line->Add(check, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, margin);
            boxSizer->Add(line, 0, wxEXPAND | wxLEFT, margin);
            checks.push_back(check);
        }
        sizer->Add(boxSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin);
    }

    const wxSize buttonSize(units(kButtonWidth, 0).x, -1);
    ok->SetMinSize(buttonSize);
    cancel->SetMinSize(buttonSize);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxRIGHT, units(kButtonGap, 0).x);
    buttons->Add(cancel);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2 * margin);
    dialog.SetSizerAndFit(sizer);

    ok->SetDefault();
    ok->SetFocus();
    dialog.CentreOnParent();
    return checks;
}

void DescribeDirections(wxDialog& dialog, const std::vector<wxCheckBox*>& directions) {
    auto describe = [&dialog, directions](wxEvent& event) {
        wxString description;
        for (const wxCheckBox* box : directions) {
            if (!description.empty())
                description += "\n";
            description += box->GetLabel() + ": " + (box->GetValue() ? _("checked") : _("not checked"));
        }
        NameAccessible(dialog, dialog.GetTitle(), 0, description);
        event.Skip();
    };
    dialog.Bind(wxEVT_SHOW, describe);
    dialog.Bind(wxEVT_CHECKBOX, describe);
}

void RefitConfirmDialog(wxDialog& dialog) {
    // A check box keeps the size it had with its old text until told otherwise.
    for (wxWindow* child : dialog.GetChildren())
        if (wxDynamicCast(child, wxStaticBox))
            for (wxWindow* control : child->GetChildren())
                control->InvalidateBestSize();
    dialog.GetSizer()->SetSizeHints(&dialog);
    dialog.Layout();
    dialog.CentreOnParent();
}
