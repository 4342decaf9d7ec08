#include "ui/view/view_batch_host.h"

#include "ui/common/program_message.h"
#include "ui/view/header_view.h"

#include <wx/intl.h>
#include <wx/string.h>

void ViewBatchHost::ReportNotDone(const FileCommandOutcome& outcome) {
    ShowProgramMessage(wxString::FromUTF8(FileCommandEndText(outcome)), m_view.GetFrame());
}

void ViewBatchHost::ReportNoDestination() {
    ShowProgramMessage(_("The files could not be copied: there is no destination folder. Type a folder into "
                         "the Source and Target boxes and compare again."),
                       m_view.GetFrame());
}

bool ViewBatchHost::IsClosing() {
    return m_view.IsClosing();
}
