#pragma once

#include "ui/settings/window_placement.h"
#include "ui/shell/close_box_watch.h"
#include "ui/shell/window_file_operation_runner.h"
#include "ui/view/view_frame.h"

#include <wx/aui/framemanager.h>
#include <wx/docview.h>

class CHeaderView;
class wxAuiToolBar;
class wxStatusBar;

// The main window: menu, keys, the dockable toolbar, the status bar with its three panes, and the view in
// the middle. It remembers where it was and where its toolbar was docked.
class CMainFrame : public wxDocParentFrame, public ViewFrame {
public:
    explicit CMainFrame(wxDocManager* manager);
    ~CMainFrame() override;

    void SetViewWindow(wxWindow* window) override;
    void RemoveViewWindow(wxWindow* window) override;
    // Restores the bars' docking state; the frame calls it once the view is in place.
    void LoadBars();

    // The first showing restores the stored placement, pulled inside the desktop; without one, the window
    // is pulled inside the desktop where it was first put.
    bool Show(bool show = true) override;
    // Restores the stored placement and pulls the window inside the desktop, as the first showing does.
    void RestorePlacement();
    // Stores the window's placement; closing the window does it.
    void SavePlacement();

    // A termination signal has come: the window closes as its close box does. A running comparison or
    // request is stopped and the window closes once it has unwound; at rest it closes now, unless a menu
    // or a dialog is still on the stack (then a later call does it). Safe to call again meanwhile.
    void CloseForSignal();

    // Escape that no control took: sends Stop Compare while it is enabled (a comparison runs); false, with
    // nothing done, at any other time.
    bool StopComparisonByKey();

    // Whether the frame answers the command (for toolbar buttons without a state rule).
    static bool AnswersCommand(int id);

    // Where copy and delete requests go: the window's own runner, with its progress window and prompts,
    // unless another has been put in its place (nullptr puts the window's own back).
    FileOperationRunner& FileOperations() override;
    void SetFileOperationRunner(FileOperationRunner* runner) { m_pFileOperationRunner = runner; }

    wxStatusBar* m_wndStatusBar = nullptr;
    wxAuiToolBar* m_wndToolBar = nullptr;

protected:
    bool TryBefore(wxEvent& event) override;
    bool TryAfter(wxEvent& event) override;

private:
    void BindHandlers();
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    CHeaderView* View() const;
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnContextHelp(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnViewToolbar(wxCommandEvent& event);
    void OnViewStatusBar(wxCommandEvent& event);
    void OnUpdateViewToolbar(wxUpdateUIEvent& event);
    void OnUpdateViewStatusBar(wxUpdateUIEvent& event);
    void OnUpdateAlwaysEnabled(wxUpdateUIEvent& event);
    void OnUpdateRecentFile(wxUpdateUIEvent& event);
    void OnUpdateButtonWithoutRule(wxUpdateUIEvent& event);
    void SetPaneWidths();

    // Whether a command's state rule allows it now; commands without a rule are allowed.
    bool CommandAllowed(int id);

    wxAuiManager m_bars;
    NormalRectTracker m_normalRect;
    bool m_bCheckingCommand = false;
    bool m_bClampWhenPlaced = false;
    WindowFileOperationRunner m_fileOperations{this, [this] { CloseForSignal(); }};
    FileOperationRunner* m_pFileOperationRunner = nullptr;
    // While a command copies or deletes the frame takes no input, and the toolkit ignores its close box.
    CloseBoxWatch m_closeBox{*this, [this] {
                                 if (m_fileOperations.Working())
                                     Close();
                             }};
};
