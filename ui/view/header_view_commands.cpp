#include "core/system/busy_cursor.h"
#include "core/compare/folder_scan.h"
#include "core/operations/command_states.h"
#include "core/operations/status_texts.h"
#include "core/operations/tagging.h"
#include "core/settings/settings_layout.h"
#include "core/shell/command_ids.h"
#include "ui/resources/icons.h"
#include "ui/settings/history_combo.h"
#include "ui/view/ellipsis_button.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"
#include "ui/view/header_view_window.h"
#include "ui/view/options_command.h"
#include "ui/view/report_command.h"
#include "ui/view/view_compare_host.h"

#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

namespace {

// The view's commands that something answers, for toolbar buttons without a state rule.
const int kAnsweredCommands[] = {ID_FILE_NEW,      ID_STOP_COMPARE, ID_TAG_ALL,       ID_UNTAG_ALL,
                                 ID_TAG_UNMATCHED, ID_FILE_SAVE,    ID_TOOLS_OPTIONS, ID_FILE_PRINT_PREVIEW};

// A typed folder or filter as the file system takes it.
std::string FileSystemText(const wxString& text) {
    const wxCharBuffer bytes = text.fn_str();
    return bytes ? std::string(bytes.data()) : std::string();
}

void SetPaneText(wxStatusBar& status, int pane, const std::string& text) {
    wxString shown = wxString::FromUTF8(text);
    if (status.GetStatusText(pane) != shown)
        status.SetStatusText(shown, pane);
}

} // namespace

CommandFlags CHeaderView::Flags() const {
    CommandFlags flags;
    flags.m_bCanCompare = m_bCanCompare;
    flags.m_bCanStop = m_bCanStop;
    flags.m_bCanSynchronize = m_bCanSynchronize;
    flags.m_bComparing = m_bComparing;
    flags.m_bCanTagAll = m_bCanTagAll;
    flags.m_bCanUntagAll = m_bCanUntagAll;
    return flags;
}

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
    CompareFolders(m_pSourceBox->GetValue(), m_pTargetBox->GetValue(), m_pFileTypesBox->GetValue());
    m_bCanCompare = 1;
    m_bCanStop = 0;
}

void CHeaderView::OnStopCompare(wxCommandEvent&) {
    m_bComparing = 0;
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
}

void CHeaderView::EnableInputs(bool enable) {
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{m_pSourceBox, m_pTargetBox, m_pFileTypesBox, m_pRecurseCheck,
                                          m_pBrowseSourceButton, m_pBrowseTargetButton})
        control->Enable(enable);
}

void CHeaderView::CompareFolders(const wxString& source, const wxString& target, const wxString& filter) {
    CBusyCursor busy;
    m_bRunning = true;
    FileRowStore& rows = m_pFileList->Rows();
    rows.ResetCounters();
    // Disabling the inputs takes the keyboard focus from them; it comes back when the run ends.
    wxWeakRef<wxWindow> focus(wxWindow::FindFocus());
    EnableInputs(false);
    m_bComparing = 1;
    m_bCanCompare = 0;
    m_bCanStop = 1;
    m_bCanSynchronize = 0;
    m_pWindow->Update();

    for (CHistoryCombo* box : {m_pSourceBox, m_pTargetBox, m_pFileTypesBox}) {
        const wxString& text = box == m_pSourceBox ? source : box == m_pTargetBox ? target : filter;
        box->AddToHistory(text);
        box->SaveHistory();
    }
    m_pFileList->DeleteAllFileItems();
    m_pFileList->m_bSuppressIcons = ReadSetting(OptionsSettings::SuppressIcons);

    m_pFileList->SetStateImageList(nullptr);
    delete m_pStateImages;
    m_pStateImages = new wxImageList(16, 16, true, 10);
    for (const char* picture : {"tag-off", "tag-on", "tag-cross"})
        m_pStateImages->Add(LoadPicture(picture).GetBitmap(wxSize(16, 16)));
    m_pFileList->SetStateImageList(m_pStateImages);

    m_pSourceStatus->SetLabel(wxEmptyString);
    m_pTargetStatus->SetLabel(wxEmptyString);
    ViewCompareHost host(*this);
    CompareFolderPair(host, FileSystemText(source), FileSystemText(target), FileSystemText(filter));
    if (!m_bClosing) {
        m_pSourceStatus->SetLabel(wxEmptyString);
        m_pTargetStatus->SetLabel(wxEmptyString);
        rows.RecountTagged();
        m_pFileList->UpdateRows();
        EnableInputs(true);
        if (focus && focus->IsEnabled())
            focus->SetFocus();
    }
    m_bCanCompare = 1;
    m_bCanStop = 0;
    m_bCanSynchronize = 1;
    EndRun();
}

void CHeaderView::EndRun() {
    m_bRunning = false;
    if (m_bClosing) {
        // The window was closed during the run: close it now that the run has unwound.
        if (wxWindow* frame = GetFrame())
            frame->CallAfter([frame] { frame->Close(); });
    }
}

void CHeaderView::UpdateStatusPanes(wxStatusBar& status) {
    if (!m_pFileList)
        return;
    SetPaneText(status, 0, SourcePaneText(m_pFileList->Rows()));
    SetPaneText(status, 1, FilterPaneText());
    SetPaneText(status, 2, TargetPaneText(m_pFileList->Rows()));
}
