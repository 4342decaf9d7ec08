#pragma once

#include <wx/dialog.h>

// A dialog that carries data: its members go into the controls just before it shows, and come back from
// the controls when it ends with OK, also when a modal hook answers in place of the user (the hook ends
// the dialog before it would initialise itself).
class DataDialog : public wxDialog {
public:
    using wxDialog::wxDialog;

    int ShowModal() override {
        TransferDataToWindow();
        const int result = wxDialog::ShowModal();
        if (result == wxID_OK)
            TransferDataFromWindow();
        return result;
    }
};
