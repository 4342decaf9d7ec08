#pragma once

#include <memory>
#include <wx/app.h>

class AskpassDialogs;
class ProgramTransport;
class wxDocManager;

// The application: it creates the document manager, the main window and its one document with the view,
// and answers the About command. It holds the program's one transport to SSH servers for the whole run.
class CFolderCompareApp : public wxApp {
public:
    CFolderCompareApp();
    ~CFolderCompareApp() override;
    bool OnInit() override;
    int OnExit() override;
    int FilterEvent(wxEvent& event) override;

    // Whether the application answers the command (for toolbar buttons without a state rule).
    static bool AnswersCommand(int id);

private:
    void OnAppAbout(wxCommandEvent& event);

    wxDocManager* m_pDocManager = nullptr;
    std::unique_ptr<AskpassDialogs> m_askpass;
    std::unique_ptr<ProgramTransport> m_transport;
};

wxDECLARE_APP(CFolderCompareApp);
