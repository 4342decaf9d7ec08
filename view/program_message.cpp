#include "view/program_message.h"

#include "platform/question_dialog.h"

void ShowProgramMessage(const wxString& text, wxWindow* owner) {
    // The program's own box rather than the toolkit's message box, which GTK shows without its icon.
    CQuestionDlg message(owner, wxART_WARNING, text, {{wxID_OK, "OK"}}, wxID_OK, wxID_OK);
    message.ShowModal();
}
