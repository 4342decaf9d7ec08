// Times one comparison in the real window: the program's frame and view, hidden, comparing two folders
// with "Recurse sub-folders" ticked. Prints the seconds the comparison took.
// Usage: quendril-gui-bench SOURCE TARGET  (needs an X display; the settings go to a temporary folder)

#include "ui/shell/folder_compare_app.h"
#include "ui/shell/main_frame.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <wx/checkbox.h>
#include <wx/docview.h>

wxIMPLEMENT_APP_NO_MAIN(CFolderCompareApp);

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: quendril-gui-bench SOURCE TARGET\n", stderr);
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
    frame->Hide();
    view->m_pRecurseCheck->SetValue(true);
    auto start = std::chrono::steady_clock::now();
    view->CompareFolders(wxString::FromUTF8(argv[1]), wxString::FromUTF8(argv[2]), "*.*");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %d\n", seconds, view->m_pFileList->Rows().GetItemCount());
    frame->Close(true);
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}
