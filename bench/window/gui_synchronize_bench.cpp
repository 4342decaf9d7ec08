// Times one whole Synchronize Folders in the real window: the program's frame and view compare two folders
// with "Recurse sub-folders" ticked, then Synchronize Folders runs with both directions, "Confirm
// overwrites" on and "Confirm new folders" off; Confirm Synchronize is answered OK and every question Yes
// to All. Prints the seconds from OK to the end of the comparison that follows, the questions asked, the
// other dialogs shown (the end message, say) and the rows the comparison that follows lists.
// Usage: quendril-sync-bench SOURCE TARGET
// (needs an X display; the settings and the Trash go to a temporary folder)

#include "core/settings/settings_layout.h"
#include "core/shell/command_ids.h"
#include "ui/common/question_dialog.h"
#include "ui/shell/folder_compare_app.h"
#include "ui/shell/main_frame.h"
#include "ui/view/confirm_synchronize_dialog.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/modalhook.h>

wxIMPLEMENT_APP_NO_MAIN(CFolderCompareApp);

namespace {

using Clock = std::chrono::steady_clock;

// Answers the command's dialogs as a user who wants every copy would, without showing them.
class Answers : public wxModalDialogHook {
public:
    Clock::time_point ok{};
    int questions = 0;
    int others = 0;

protected:
    int Enter(wxDialog* dialog) override {
        if (dynamic_cast<CConfirmSynchronizeDlg*>(dialog)) {
            ok = Clock::now();
            return wxID_OK;
        }
        if (auto* question = dynamic_cast<CQuestionDlg*>(dialog)) {
            for (const QuestionButton& button : question->Buttons())
                if (button.id == wxID_YESTOALL) {
                    ++questions;
                    return wxID_YESTOALL;
                }
        }
        ++others;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: quendril-sync-bench SOURCE TARGET\n", stderr);
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "quendril-sync-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit())
        return 1;
    WriteSetting(ConfirmSettings::Copy, 1);
    WriteSetting(ConfirmSettings::SourceToTarget, 1);
    WriteSetting(ConfirmSettings::TargetToSource, 1);
    WriteSetting(ConfirmSettings::CreateFolders, 0);
    auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), CMainFrame);
    auto* view = wxDynamicCast(frame->GetDocumentManager()->GetCurrentView(), CHeaderView);
    view->RecurseCheck()->SetValue(true);
    view->CompareFolders(wxString::FromUTF8(argv[1]), wxString::FromUTF8(argv[2]), "*.*");
    const int before = view->FileList()->Rows().TaggedToTarget() + view->FileList()->Rows().TaggedToSource();

    Answers answers;
    answers.Register();
    wxCommandEvent command(wxEVT_MENU, ID_SYNCHRONIZE);
    command.SetEventObject(frame);
    frame->ProcessWindowEvent(command);
    const double seconds = std::chrono::duration<double>(Clock::now() - answers.ok).count();
    answers.Unregister();
    const FileRowStore& rows = view->FileList()->Rows();
    std::printf("%.3f seconds, %d tagged before, %d questions, %d other dialogs, %d tagged after\n", seconds,
                before, answers.questions, answers.others, rows.TaggedToTarget() + rows.TaggedToSource());
    std::fflush(stdout);
    frame->Close(true);
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}
