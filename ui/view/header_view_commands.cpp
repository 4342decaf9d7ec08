#include "core/operations/command_states.h"
#include "core/operations/compare_sequence.h"
#include "core/operations/difference_rows.h"
#include "core/operations/status_texts.h"
#include "core/operations/tagging.h"
#include "core/shell/command_ids.h"
#include "ui/common/accessible_announcement.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"
#include "ui/view/header_view_window.h"
#include "ui/view/options_command.h"
#include "ui/view/report_command.h"
#include "ui/view/view_command_host.h"

#include <wx/statusbr.h>

namespace {

// The view's commands that something answers, for toolbar buttons without a state rule.
const int kAnsweredCommands[] = {ID_FILE_NEW,       ID_STOP_COMPARE,       ID_TAG_ALL,
                                 ID_UNTAG_ALL,      ID_TAG_UNMATCHED,      ID_FILE_SAVE,
                                 ID_TOOLS_OPTIONS,  ID_FILE_PRINT_PREVIEW, ID_NEXT_DIFFERENCE,
                                 ID_PREV_DIFFERENCE};

void SetPaneText(wxStatusBar& status, int pane, const std::string& text) {
    wxString shown = wxString::FromUTF8(text);
    if (status.GetStatusText(pane) != shown)
        status.SetStatusText(shown, pane);
}

} // namespace

bool CHeaderView::AnswersCommand(int id) {
    return std::find(std::begin(kAnsweredCommands), std::end(kAnsweredCommands), id) !=
           std::end(kAnsweredCommands);
}

void CHeaderView::BindCommands() {
    Bind(wxEVT_MENU, &CHeaderView::OnCompareFolders, this, ID_FILE_NEW);
    Bind(wxEVT_MENU, &CHeaderView::OnStopCompare, this, ID_STOP_COMPARE);
    for (int id : {ID_TAG_ALL, ID_UNTAG_ALL, ID_TAG_UNMATCHED})
        Bind(wxEVT_MENU, &CHeaderView::OnTagCommand, this, id);
    Bind(wxEVT_MENU, &CHeaderView::OnFileSave, this, ID_FILE_SAVE);
    Bind(wxEVT_MENU, &CHeaderView::OnSynchronize, this, ID_SYNCHRONIZE);
    Bind(wxEVT_MENU, &CHeaderView::OnDeleteTagged, this, ID_DELETE_TAGGED);
    // Next and Previous Difference move the list's current row as the arrow keys do, and bring the
    // keyboard to the list, where Space and Enter act on that row.
    for (int id : {ID_NEXT_DIFFERENCE, ID_PREV_DIFFERENCE})
        Bind(
            wxEVT_MENU,
            [this](wxCommandEvent& event) {
                const int row = FindDifferentRow(m_pFileList->Rows(), m_pFileList->m_nCurrentRow,
                                                 event.GetId() == ID_NEXT_DIFFERENCE ? 1 : -1);
                if (row < 0)
                    return;
                m_pFileList->SetCurrentCell(row, m_pFileList->m_bSourceSide);
                m_pFileList->SetFocus();
            },
            id);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RunOptionsCommand(m_pWindow, *m_pFileList); },
        ID_TOOLS_OPTIONS);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowReportPreview(GetFrame(), m_pFileList->Rows()); },
        ID_FILE_PRINT_PREVIEW);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanShowReportPreview(*this)); },
        ID_FILE_PRINT_PREVIEW);
    for (int id : {ID_FILE_NEW, ID_STOP_COMPARE, ID_SYNCHRONIZE, ID_DELETE_TAGGED, ID_TAG_ALL, ID_UNTAG_ALL,
                   ID_FILE_PRINT})
        Bind(wxEVT_UPDATE_UI, &CHeaderView::OnUpdateCommand, this, id);
}

void CHeaderView::OnUpdateCommand(wxUpdateUIEvent& event) {
    const CommandFlags flags = Flags();
    switch (event.GetId()) {
    case ID_FILE_NEW:
        event.Enable(CanCompareFolders(flags));
        break;
    case ID_STOP_COMPARE:
        event.Enable(CanStopCompare(flags));
        break;
    case ID_SYNCHRONIZE:
        event.Enable(CanSynchronizeFolders(flags));
        break;
    case ID_DELETE_TAGGED:
        event.Enable(CanDeleteTagged(flags));
        break;
    case ID_TAG_ALL:
        event.Enable(CanTagAll(flags));
        break;
    case ID_UNTAG_ALL:
        event.Enable(CanUntagAll(flags));
        break;
    case ID_FILE_PRINT:
        event.Enable(CanPrint(flags));
        break;
    default:
        event.Skip();
    }
}

void CHeaderView::OnFileSave(wxCommandEvent&) {}

void CHeaderView::OnCompareFolders(wxCommandEvent&) {
    ViewCommandHost host(*this);
    RunCompareFolders(m_runState, m_pFileList->Rows(), host);
}

void CHeaderView::OnStopCompare(wxCommandEvent&) {
    m_runState.m_flags.m_bComparing = 0;
}

void CHeaderView::OnTagCommand(wxCommandEvent& event) {
    RedrawRow redraw = [this](int row) { m_pFileList->RedrawRow(row); };
    FileRowStore& rows = m_pFileList->Rows();
    switch (event.GetId()) {
    case ID_TAG_ALL:
        TagAllRows(rows, redraw);
        break;
    case ID_UNTAG_ALL:
        UntagAllRows(rows, redraw);
        break;
    default:
        TagUnmatchedRows(rows, redraw);
        break;
    }
    Announce(*m_pFileList, wxString::FromUTF8(TaggedCountsText(rows)));
}

void CHeaderView::CompareFolders(const wxString& source, const wxString& target, const wxString& filter) {
    ViewCommandHost host(*this, source, target, filter);
    RunComparison(m_runState, m_pFileList->Rows(), host);
}

void CHeaderView::UpdateStatusPanes(wxStatusBar& status) {
    if (!m_pFileList)
        return;
    SetPaneText(status, 0, SourcePaneText(m_pFileList->Rows()));
    SetPaneText(status, 1, FilterPaneText());
    SetPaneText(status, 2, TargetPaneText(m_pFileList->Rows()));
}
