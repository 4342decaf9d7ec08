#pragma once

#include "core/operations/view_run_state.h"

#include <wx/docview.h>

class CFileListCtrl;
class CHistoryCombo;
class FileOperationRunner;
class EllipsisButton;
class wxCheckBox;
class wxFont;
class wxImageList;
class wxStaticText;
class wxStatusBar;
class HeaderViewWindow;

// The one view of the main window: the Source, Target and File-type boxes with their captions, the two
// "..." buttons, "Recurse sub-folders", the two status lines and the file list. It holds the flags that
// enable and disable the comparison commands; its commands' sequences are those of core/operations, run
// through ViewCommandHost.
class CHeaderView : public wxView {
public:
    CHeaderView();

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    // The caption never shows a document name.
    void OnChangeFilename() override {}
    void OnDraw(wxDC* dc) override;

    // Whether the view answers the command (for toolbar buttons without a state rule).
    static bool AnswersCommand(int id);

    // Places every control for the window's client size.
    void LayOutControls();

    HeaderViewWindow* Window() const { return m_pWindow; }
    CFileListCtrl* FileList() const { return m_pFileList; }
    CHistoryCombo* SourceBox() const { return m_pSourceBox; }
    CHistoryCombo* TargetBox() const { return m_pTargetBox; }
    CHistoryCombo* FileTypesBox() const { return m_pFileTypesBox; }
    EllipsisButton* BrowseSourceButton() const { return m_pBrowseSourceButton; }
    EllipsisButton* BrowseTargetButton() const { return m_pBrowseTargetButton; }
    wxCheckBox* RecurseCheck() const { return m_pRecurseCheck; }
    wxStaticText* SourceStatus() const { return m_pSourceStatus; }
    wxStaticText* TargetStatus() const { return m_pTargetStatus; }

    // One comparison run of the three texts: the rows, the counters and the command flags are rebuilt.
    void CompareFolders(const wxString& source, const wxString& target, const wxString& filter);
    // True while a comparison or the file operations of a command run.
    bool IsRunning() const { return m_runState.m_running; }
    // The window is going away: a running comparison stops at its next pump point and the window closes
    // once the run has unwound.
    void StopForClose() { m_runState.m_closing = true; }
    bool IsClosing() const { return m_runState.m_closing; }
    // The command flags, for the state rules.
    CommandFlags Flags() const { return m_runState.m_flags; }
    // Puts the command flags as given, as a test does to see the state rules follow them.
    void SetFlags(const CommandFlags& flags) { m_runState.m_flags = flags; }
    // The texts of the status bar's three panes, brought up to date.
    void UpdateStatusPanes(wxStatusBar& status);

    // Where Synchronize Folders and Delete Tagged Files send their requests: the main window's runner.
    FileOperationRunner& FileOperations();

private:
    friend class ViewCommandHost;

    void CreateControls();
    void OnBrowse(wxCommandEvent& event);
    void BindCommands();
    void OnCompareFolders(wxCommandEvent& event);
    void OnStopCompare(wxCommandEvent& event);
    void OnTagCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnFileSave(wxCommandEvent& event);
    void OnSynchronize(wxCommandEvent& event);
    void OnDeleteTagged(wxCommandEvent& event);

    CFileListCtrl* m_pFileList = nullptr;
    wxImageList* m_pStateImages = nullptr;
    CHistoryCombo* m_pSourceBox = nullptr;
    CHistoryCombo* m_pTargetBox = nullptr;
    CHistoryCombo* m_pFileTypesBox = nullptr;
    EllipsisButton* m_pBrowseSourceButton = nullptr;
    EllipsisButton* m_pBrowseTargetButton = nullptr;
    wxCheckBox* m_pRecurseCheck = nullptr;
    wxStaticText* m_pSourceStatus = nullptr;
    wxStaticText* m_pTargetStatus = nullptr;
    // The command flags (m_bCanCompare, m_bCanStop, m_bCanSynchronize, m_bComparing, m_bCanTagAll,
    // m_bCanUntagAll), whether a run is on the stack and whether the window is closing: the value that the
    // commands' sequences and the scan's host work on.
    ViewRunState m_runState;

    HeaderViewWindow* m_pWindow = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CHeaderView);
};
