#include "ui/common/program_message.h"

#include "core/system/termination_signals.h"
#include "ui/common/question_dialog.h"

#include <wx/intl.h>

void ShowProgramMessage(const wxString& text, wxWindow* owner) {
    // The program is ending on a signal: no message waits for a click.
    if (TerminationRequested())
        return;
    // The program's own box rather than the toolkit's message box, which GTK shows without its icon.
    CQuestionDlg message(owner, wxART_WARNING, text, {{wxID_OK, _("OK")}}, wxID_OK, wxID_OK);
    message.ShowModal();
}
