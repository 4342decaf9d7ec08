#pragma once

#include "core/remote/secret_text.h"

#include <string>
#include <wx/dialog.h>

class wxTextCtrl;

// ssh's passphrase or password prompt with a field that does not show what is typed, OK and Cancel.
class SecretDialog : public wxDialog {
public:
    SecretDialog(wxWindow* parent, const std::string& prompt);

    wxTextCtrl& Field() { return *m_field; }
    // Moves the typed text into answer and empties the field, so the dialog keeps none of it.
    void TakeSecret(SecretText& answer);

private:
    wxTextCtrl* m_field;
};

// Shows the dialog; false when the user cancelled. The text goes into answer and nowhere else.
bool AskSecretText(wxWindow* parent, const std::string& prompt, SecretText& answer);
