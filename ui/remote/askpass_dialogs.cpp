#include "ui/remote/askpass_dialogs.h"

#include "core/remote/askpass_question.h"
#include "ui/common/question_dialog.h"
#include "ui/common/shown_text.h"
#include "ui/remote/secret_dialog.h"

#include <future>
#include <wx/app.h>
#include <wx/thread.h>

namespace {

// Runs ask on the window's thread and waits for its answer there.
bool OnWindowThread(const std::function<bool()>& ask) {
    if (wxThread::IsMain() || !wxTheApp)
        return ask();
    std::promise<bool> answer;
    wxTheApp->CallAfter([&] { answer.set_value(ask()); });
    return answer.get_future().get();
}

wxWindow* Owner() {
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

} // namespace

bool AskHostKeyTrust(wxWindow* parent, const std::string& prompt) {
    const wxString message =
        ShownText(HostKeyQuestionText(prompt)) + "\n\n" + _("Are you sure you want to continue connecting?");
    CQuestionDlg dialog(parent, wxART_QUESTION, message, {{wxID_YES, _("&Yes")}, {wxID_NO, _("&No")}},
                        wxID_NO, wxID_NO);
    return dialog.ShowModal() == wxID_YES;
}

bool AskpassDialogs::ConfirmHostKey(const std::string& prompt) {
    return OnWindowThread([&] { return AskHostKeyTrust(Owner(), prompt); });
}

bool AskpassDialogs::AskSecret(const std::string& prompt, SecretText& answer) {
    return OnWindowThread([&] { return AskSecretText(Owner(), prompt, answer); });
}
