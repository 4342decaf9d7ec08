#include "ui/shell/folder_compare_app.h"

#include "core/remote/program_transport.h"
#include "core/settings/settings_database.h"
#include "core/shell/command_ids.h"
#include "core/shell/program_data.h"
#include "core/system/busy_cursor.h"
#include "ui/common/user_language.h"
#include "ui/remote/askpass_dialogs.h"
#include "ui/shell/about_dialog.h"
#include "ui/shell/dialog_frame.h"
#include "ui/shell/header_doc.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/termination_close.h"
#include "ui/view/header_view.h"

#include <wx/cshelp.h>
#include <wx/docview.h>

CFolderCompareApp::CFolderCompareApp() = default;
CFolderCompareApp::~CFolderCompareApp() = default;

bool CFolderCompareApp::AnswersCommand(int id) {
    return id == ID_APP_ABOUT;
}

bool CFolderCompareApp::OnInit() {
    UseUserLanguage();
    SetAppName("Quendril");
    SetVendorName("Brenvik");
    Bind(wxEVT_MENU, &CFolderCompareApp::OnAppAbout, this, ID_APP_ABOUT);
    wxHelpProvider::Set(new wxSimpleHelpProvider);
    SetBusyCursorHooks({[] { wxBeginBusyCursor(); }, [] { wxEndBusyCursor(); }});
    // ssh's questions come to the program's own dialogs through its askpass helper.
    m_askpass = std::make_unique<AskpassDialogs>();
    // The transport finds the askpass helper beside the program or in its install's libexec folder.
    m_transport = std::make_unique<ProgramTransport>(SshSettings(), m_askpass.get());

    m_pDocManager = new wxDocManager;
    new wxDocTemplate(m_pDocManager, "Quendril Document", "", "", "", "Quendril.Document", "Quendril View",
                      wxCLASSINFO(CHeaderDoc), wxCLASSINFO(CHeaderView));
    auto* frame = new CMainFrame(m_pDocManager);
    SetTopWindow(frame);
    m_pDocManager->CreateNewDocument();
    frame->LoadBars();
    frame->Show(true);
    CloseMainWindowOnTerminationSignals();
    return true;
}

int CFolderCompareApp::FilterEvent(wxEvent& event) {
    // A top-level window is realized just before it is first shown: the moment to tell the window manager
    // what frame a dialog takes.
    if (event.GetEventType() == wxEVT_CREATE)
        UseDialogFrame(wxDynamicCast(event.GetEventObject(), wxWindow));
    return wxApp::FilterEvent(event);
}

int CFolderCompareApp::OnExit() {
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete wxHelpProvider::Set(nullptr);
    // The control masters to SSH servers exit with the program.
    m_transport.reset();
    m_askpass.reset();
    // Closing the store folds its write-ahead journal back into it, so that only the store is left.
    CloseSettingsStore();
    return wxApp::OnExit();
}

void CFolderCompareApp::OnAppAbout(wxCommandEvent&) {
    CAboutDlg about(GetTopWindow());
    about.ShowModal();
}
