#include "ui/view/report_command.h"

#include "core/operations/command_states.h"
#include "ui/common/focus_return.h"
#include "ui/view/header_view.h"
#include "ui/view/report_printout.h"

#include <algorithm>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/print.h>

namespace {

const wxSize kMinPageArea(240, 160);

} // namespace

void ShowReportPreview(wxWindow* parent, const FileRowStore& rows) {
    // The preview disables the main window, which loses the keyboard; it gets it back as the preview closes.
    const FocusReturn focus(*parent);
    // Without a printout for printing the preview offers no Print button.
    auto* preview = new wxPrintPreview(new ReportPrintout(rows), nullptr);
    if (!preview->IsOk()) {
        delete preview;
        return;
    }
    const wxRect screen = wxGetClientDisplayRect();
    const wxSize size(std::min(screen.width, 820), screen.height * 9 / 10);
    auto* frame = new wxPreviewFrame(preview, parent, _("Quendril - Print Preview"), wxDefaultPosition, size);
    frame->InitializeWithModality(wxPreviewFrame_AppModal);
    // A frame shrunk below what the page's scroll bars need has the toolkit allocate them a negative
    // size; keep the control bar whole and a small page area.
    const wxSize bar = frame->GetControlBar()->GetBestSize();
    frame->SetMinClientSize(wxSize(std::max(bar.x, kMinPageArea.x), bar.y + kMinPageArea.y));
    frame->Bind(wxEVT_CLOSE_WINDOW, [focus](wxCloseEvent& event) {
        event.Skip();
        focus.GiveBackLater();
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
