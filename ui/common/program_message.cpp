#include "ui/common/program_message.h"

#include "core/system/termination_signals.h"

#include <wx/msgdlg.h>

void ShowProgramMessage(const wxString& text, wxWindow* owner) {
    // The program is ending on a signal: no message waits for a click.
    if (TerminationRequested())
        return;
    wxMessageBox(text, "Quendril", wxOK | wxICON_EXCLAMATION, owner);
}
