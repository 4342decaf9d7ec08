// Times one comparison in the real window: the program's frame and view comparing two folders with
// "Recurse sub-folders" ticked. Prints the seconds the comparison took and the number of rows.
// Usage: quendril-gui-bench [--shown] [--await-reader] SOURCE TARGET
//   --shown         the window is on screen (it is hidden otherwise)
//   --await-reader  before comparing, the program handles its events until a line arrives on standard
//                   input, so that a reader on the accessibility bus can look at the window first
// (needs an X display; the settings go to a temporary folder)

#include "ui/shell/folder_compare_app.h"
#include "ui/shell/main_frame.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <unistd.h>
#include <wx/checkbox.h>
#include <wx/docview.h>

wxIMPLEMENT_APP_NO_MAIN(CFolderCompareApp);

namespace {

// Handles the program's events until a line can be read from standard input.
void AwaitLine() {
    std::fputs("waiting\n", stdout);
    std::fflush(stdout);
    for (;;) {
        wxTheApp->Yield(true);
        pollfd input{0, POLLIN, 0};
        if (poll(&input, 1, 5) > 0) {
            char line[64];
            if (!fgets(line, sizeof line, stdin) || std::strchr(line, '\n'))
                return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    bool shown = false, awaitReader = false;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        shown |= std::strcmp(argv[first], "--shown") == 0;
        awaitReader |= std::strcmp(argv[first], "--await-reader") == 0;
    }
    if (argc - first != 2) {
        std::fputs("usage: quendril-gui-bench [--shown] [--await-reader] SOURCE TARGET\n", stderr);
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "quendril-gui-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit())
        return 1;
    auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), CMainFrame);
    auto* view = wxDynamicCast(frame->GetDocumentManager()->GetCurrentView(), CHeaderView);
    if (!shown)
        frame->Hide();
    view->RecurseCheck()->SetValue(true);
    if (awaitReader)
        AwaitLine();
    auto start = std::chrono::steady_clock::now();
    view->CompareFolders(wxString::FromUTF8(argv[first]), wxString::FromUTF8(argv[first + 1]), "*.*");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %d\n", seconds, view->FileList()->Rows().GetItemCount());
    std::fflush(stdout);
    frame->Close(true);
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}
