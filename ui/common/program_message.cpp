#include "ui/common/program_message.h"

#include <wx/msgdlg.h>

void ShowProgramMessage(const wxString& text, wxWindow* owner) {
    wxMessageBox(text, "Quendril", wxOK | wxICON_EXCLAMATION, owner);
}
