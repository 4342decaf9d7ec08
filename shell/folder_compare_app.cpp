#include "shell/folder_compare_app.h"

#include "compare/busy_cursor.h"
#include "settings/settings_database.h"
#include "shell/about_dialog.h"
#include "shell/command_ids.h"
#include "shell/dialog_frame.h"
#include "shell/header_doc.h"
#include "shell/main_frame.h"
#include "view/header_view.h"

#include <wx/cshelp.h>
#include <wx/docview.h>

bool CFolderCompareApp::AnswersCommand(int id) {
    return id == ID_APP_ABOUT;
}

bool CFolderCompareApp::OnInit() {
    SetAppName("Quendril");
    SetVendorName("Brenvik");
    Bind(wxEVT_MENU, &CFolderCompareApp::OnAppAbout, this, ID_APP_ABOUT);
    wxHelpProvider::Set(new wxSimpleHelpProvider);
    SetBusyCursorHooks({[] { wxBeginBusyCursor(); }, [] { wxEndBusyCursor(); }});

    m_pDocManager = new wxDocManager;
    new wxDocTemplate(m_pDocManager, "Quendril Document", "", "", "", "Quendril.Document", "Quendril View",
                      wxCLASSINFO(CHeaderDoc), wxCLASSINFO(CHeaderView));
    auto* frame = new CMainFrame(m_pDocManager);
    SetTopWindow(frame);
    m_pDocManager->CreateNewDocument();
    frame->LoadBars();
    frame->Show(true);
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
    // Closing the store folds its write-ahead journal back into it, so that only the store is left.
    CloseSettingsStore();
    return wxApp::OnExit();
}

void CFolderCompareApp::OnAppAbout(wxCommandEvent&) {
    CAboutDlg about(GetTopWindow());
    about.ShowModal();
}
