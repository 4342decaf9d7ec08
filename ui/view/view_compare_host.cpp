#include "ui/view/view_compare_host.h"

#include "core/remote/program_transport.h"
#include "ui/common/message_pump.h"
#include "ui/common/program_message.h"
#include "ui/common/shown_text.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include <chrono>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/stattext.h>

bool ViewCompareHost::IsComparing() const {
    return m_view.Flags().m_bComparing != 0;
}
bool ViewCompareHost::IsClosing() const {
    return m_view.IsClosing();
}
bool ViewCompareHost::IsRecurseChecked() const {
    return m_view.RecurseCheck()->GetValue();
}
void ViewCompareHost::ShowSourceStatus(std::string_view folder) {
    m_view.SourceStatus()->SetLabel(ShownText(folder));
}
void ViewCompareHost::ShowTargetStatus(std::string_view folder) {
    m_view.TargetStatus()->SetLabel(ShownText(folder));
}
FileRowStore& ViewCompareHost::Rows() {
    return m_view.FileList()->Rows();
}
// The rows of each folder pair appear as the scan goes on, but taking in new rows costs more than listing
// a small folder, so the list takes them in at most every 30 ms: the rows of pairs finished within that time
// wait for the next pump point after it, even while a later pair takes long. The run takes in the last
// rows when it ends.
void ViewCompareHost::RepaintRows() {
    m_finishedRows = Rows().GetItemCount();
    TakeInFinishedRows();
}
void ViewCompareHost::PumpMessages() {
    if (m_shownRows != m_finishedRows)
        TakeInFinishedRows();
    ::PumpMessages();
}
void ViewCompareHost::TakeInFinishedRows() {
    auto now = std::chrono::steady_clock::now();
    if (now - m_lastRepaint < std::chrono::milliseconds(30))
        return;
    m_lastRepaint = now;
    m_shownRows = m_finishedRows;
    m_view.FileList()->UpdateRows(m_shownRows);
}

void ViewCompareHost::ReportInsertFailed() {
    ShowProgramMessage(_("Insert Item FAILED!"), m_view.GetFrame());
}

void ViewCompareHost::ReportOutOfMemory() {
    ShowProgramMessage(_("List control is out of memory"), m_view.GetFrame());
}

SshTransport* ViewCompareHost::Transport() {
    ProgramTransport* program = ProgramTransport::Current();
    return program ? &program->Transport() : nullptr;
}

void ViewCompareHost::ReportRemoteError(std::string_view message) {
    ShowProgramMessage(ShownText(message), m_view.GetFrame());
}

void ViewCompareHost::ReportOutOfFileHandles() {
    ShowProgramMessage(_("Too many files are open: the comparison has stopped before the end, and the list "
                         "is incomplete."),
                       m_view.GetFrame());
}
