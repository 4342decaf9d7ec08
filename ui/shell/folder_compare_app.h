#pragma once

#include <wx/app.h>

class wxDocManager;

// The application: it creates the document manager, the main window and its one document with the view,
// and answers the About command.
class CFolderCompareApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    int FilterEvent(wxEvent& event) override;

    // Whether the application answers the command (for toolbar buttons without a state rule).
    static bool AnswersCommand(int id);

private:
    void OnAppAbout(wxCommandEvent& event);

    wxDocManager* m_pDocManager = nullptr;
};

wxDECLARE_APP(CFolderCompareApp);
