#pragma once

#include "core/operations/command_states.h"

#include <cstdint>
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
// enable and disable the comparison commands.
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

    CFileListCtrl* m_pFileList = nullptr;
    wxImageList* m_pStateImages = nullptr;
    CHistoryCombo* m_pSourceBox = nullptr;
    CHistoryCombo* m_pTargetBox = nullptr;
    CHistoryCombo* m_pFileTypesBox = nullptr;
    std::int32_t m_bCanCompare = 1;
    std::int32_t m_bCanStop = 0;
    std::int32_t m_bCanSynchronize = 0;
    std::int32_t m_bComparing = 0;
    std::int32_t m_bCanTagAll = 1;
    std::int32_t m_bCanUntagAll = 1;
    EllipsisButton* m_pBrowseSourceButton = nullptr;
    EllipsisButton* m_pBrowseTargetButton = nullptr;
    wxCheckBox* m_pRecurseCheck = nullptr;
    wxStaticText* m_pSourceStatus = nullptr;
    wxStaticText* m_pTargetStatus = nullptr;

    HeaderViewWindow* Window() const { return m_pWindow; }

    // One comparison run of the three texts: the rows, the counters and the command flags are rebuilt.
    void CompareFolders(const wxString& source, const wxString& target, const wxString& filter);
    // True while a comparison or the file operations of a command run.
    bool IsRunning() const { return m_bRunning; }
    // The file operations of a command start and end: a close of the window asked for meanwhile waits for
    // the end, and goes ahead then.
    void BeginRun() { m_bRunning = true; }
    void EndRun();
    // The window is going away: a running comparison stops at its next pump point and the window closes
    // once it has unwound.
    void StopForClose() { m_bClosing = true; }
    // The command flags, for the state rules.
    CommandFlags Flags() const;
    // The texts of the status bar's three panes, brought up to date.
    void UpdateStatusPanes(wxStatusBar& status);

    bool m_bClosing = false;

    // Where Synchronize Folders and Delete Tagged Files send their requests: the main window's runner.
    FileOperationRunner& FileOperations();

    // The copies of one direction and the deletions of one side, as the two commands run them.
    void CopyTaggedFiles(bool toTarget, bool confirmOverwrites, bool confirmNewFolders);
    void DeleteTaggedFiles(bool fromSource, bool confirmDeletions);

private:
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
    void EnableInputs(bool enable);

    bool m_bRunning = false;

    HeaderViewWindow* m_pWindow = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CHeaderView);
};
