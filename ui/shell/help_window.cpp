#include "ui/shell/help_window.h"

#include "core/shell/help_page.h"
#include "ui/common/program_message.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/sizer.h>

namespace {

wxFrame* s_pHelpWindow = nullptr;

class HelpWindow : public wxFrame {
public:
    HelpWindow(wxWindow* parent, wxHtmlWindow*& page)
        : wxFrame(parent, wxID_ANY, _("Quendril Help"), wxDefaultPosition,
                  parent->FromDIP(wxSize(720, 600))) {
        page = new wxHtmlWindow(this);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        SetSizer(sizer);
        CentreOnParent();
    }
    ~HelpWindow() override { s_pHelpWindow = nullptr; }
};

} // namespace

void ShowHelpWindow(wxWindow* parent) {
    if (s_pHelpWindow) {
        s_pHelpWindow->Raise();
        return;
    }
    wxHtmlWindow* page = nullptr;
    auto* window = new HelpWindow(parent, page);
    if (!page->LoadFile(wxFileName(wxString::FromUTF8(HelpPagePath())))) {
        window->Destroy();
        ShowProgramMessage(
            wxString::Format(_("The help page %s cannot be opened."), wxString::FromUTF8(HelpPagePath())),
            parent);
        return;
    }
    s_pHelpWindow = window;
    window->Show();
}

wxWindow* OpenHelpWindow() {
    return s_pHelpWindow;
}
