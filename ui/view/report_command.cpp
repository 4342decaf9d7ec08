#include "ui/view/report_command.h"

#include "core/operations/command_states.h"
#include "ui/view/header_view.h"
#include "ui/view/report_printout.h"

#include <algorithm>
#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/print.h>
#include <wx/weakref.h>

void ShowReportPreview(wxWindow* parent, const FileRowStore& rows) {
    // Without a printout for printing the preview offers no Print button.
    auto* preview = new wxPrintPreview(new ReportPrintout(rows), nullptr);
    if (!preview->IsOk()) {
        delete preview;
        return;
    }
    const wxWeakRef<wxWindow> focus(wxWindow::FindFocus());
    const wxRect screen = wxGetClientDisplayRect();
    const wxSize size(std::min(screen.width, 820), screen.height * 9 / 10);
    auto* frame = new wxPreviewFrame(preview, parent, _("Quendril - Print Preview"), wxDefaultPosition, size);
    frame->InitializeWithModality(wxPreviewFrame_AppModal);
    // The preview disables the main window, which takes the keyboard from its controls; closed, it gives
    // the keyboard back to the control that had it, so that the window's keys work at once.
    frame->Bind(wxEVT_DESTROY, [frame, parent, focus](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() != frame)
            return;
        wxWeakRef<wxWindow> owner(parent);
        wxTheApp->CallAfter([owner, focus] {
            if (!owner)
                return;
            owner->Raise();
            if (focus && focus->IsEnabled())
                focus->SetFocus();
        });
    });
    frame->CentreOnScreen();
    frame->Show();
    // A window manager that guards against windows taking the keyboard would leave it with the main
    // window, which the preview disables: ask for it, so that Escape and the arrows reach the preview.
    frame->Raise();
}

bool CanShowReportPreview(const CHeaderView& view) {
    return CanPrintPreview(view.Flags());
}
