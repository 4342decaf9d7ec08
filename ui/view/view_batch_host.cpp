#include "ui/view/view_batch_host.h"

#include "ui/common/accessible_announcement.h"
#include "ui/common/program_message.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include <wx/intl.h>
#include <wx/string.h>

void ViewBatchHost::ReportNotDone(const FileCommandOutcome& outcome) {
    ShowProgramMessage(wxString::FromUTF8(FileCommandEndText(outcome)), m_view.GetFrame());
}

void ViewBatchHost::ReportDone(const FileCommandOutcome& outcome) {
    // A Synchronize is followed by a comparison, which tells its own result.
    if (outcome.operation != FO_COPY && m_view.FileList())
        Announce(*m_view.FileList(), wxString::FromUTF8(FileCommandDoneText(outcome)));
}

void ViewBatchHost::ReportNoDestination() {
    ShowProgramMessage(_("The files could not be copied: there is no destination folder. Type a folder into "
                         "the Source and Target boxes and compare again."),
                       m_view.GetFrame());
}

bool ViewBatchHost::IsClosing() {
    return m_view.IsClosing();
}
