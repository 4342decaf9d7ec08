#include "ui/remote/secret_dialog.h"

#include "ui/common/accessible_widgets.h"
#include "ui/common/shown_text.h"

#include <cstring>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

std::string TrimmedPrompt(std::string prompt) {
    while (!prompt.empty() && (prompt.back() == ' ' || prompt.back() == '\n' || prompt.back() == ':'))
        prompt.pop_back();
    return prompt;
}

} // namespace

SecretDialog::SecretDialog(wxWindow* parent, const std::string& prompt)
    : wxDialog(parent, wxID_ANY, _("Authentication"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    const wxString label = ShownText(TrimmedPrompt(prompt));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY, label + ":");
    text->Wrap(FromDIP(420));
    sizer->Add(text, 0, wxALL, FromDIP(12));
    m_field = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, FromDIP(wxSize(360, -1)),
                             wxTE_PASSWORD);
    NameAccessible(*m_field, label);
    sizer->Add(m_field, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(12));
    SetSizerAndFit(sizer);
    m_field->SetFocus();
    if (wxWindow* ok = FindWindow(wxID_OK))
        static_cast<wxButton*>(ok)->SetDefault();
    CentreOnParent();
}

void SecretDialog::TakeSecret(SecretText& answer) {
    wxString value = m_field->GetValue();
    m_field->ChangeValue(wxString());
    const wxScopedCharBuffer utf8 = value.utf8_str();
    std::string bytes(utf8.data(), utf8.length());
    ::explicit_bzero(const_cast<char*>(utf8.data()), utf8.length());
    ::explicit_bzero(const_cast<wchar_t*>(value.wc_str()), value.length() * sizeof(wchar_t));
    answer.Assign(bytes);
}

bool AskSecretText(wxWindow* parent, const std::string& prompt, SecretText& answer) {
    SecretDialog dialog(parent, prompt);
    const bool given = dialog.ShowModal() == wxID_OK;
    if (given)
        dialog.TakeSecret(answer);
    else
        dialog.Field().ChangeValue(wxString());
    return given;
}
