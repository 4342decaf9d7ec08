#include "shell/main_frame.h"

#include "resources/icons.h"
#include "settings/settings_layout.h"
#include "shell/bar_state.h"
#include "shell/command_ids.h"
#include "shell/folder_compare_app.h"
#include "shell/help_page.h"
#include "shell/main_menu.h"
#include "shell/main_toolbar.h"
#include "shell/status_pane_widths.h"
#include "view/folder_browser.h"
#include "view/header_view.h"

#include <wx/aui/auibar.h>
#include <wx/cshelp.h>
#include <wx/statusbr.h>

namespace {

// True until the frame is shown for the first time.
bool s_bFirstShow = true;

const char* const kCaption = "Quendril - Compare and Synchronize Folders 1.1 - Interim Release";

} // namespace

wxBEGIN_EVENT_TABLE(CMainFrame, wxDocParentFrame) EVT_CLOSE(CMainFrame::OnClose) EVT_SIZE(CMainFrame::OnSize)
    EVT_MOVE(CMainFrame::OnMove) EVT_MENU(ID_FILE_OPEN, CMainFrame::OnFileOpen)
        EVT_MENU(ID_HELP_INDEX, CMainFrame::OnHelp) EVT_MENU(ID_DEFAULT_HELP, CMainFrame::OnHelp)
            EVT_MENU(ID_HELP_USING, CMainFrame::OnHelp) EVT_MENU(ID_HELP, CMainFrame::OnHelp)
                EVT_MENU(ID_CONTEXT_HELP, CMainFrame::OnContextHelp) EVT_MENU(ID_APP_EXIT, CMainFrame::OnExit)
                    EVT_MENU(ID_VIEW_TOOLBAR, CMainFrame::OnViewToolbar) EVT_MENU(ID_VIEW_STATUS_BAR,
                                                                                  CMainFrame::OnViewStatusBar)
                        EVT_UPDATE_UI(ID_VIEW_TOOLBAR, CMainFrame::OnUpdateViewToolbar)
                            EVT_UPDATE_UI(ID_VIEW_STATUS_BAR, CMainFrame::OnUpdateViewStatusBar)
                                EVT_UPDATE_UI(ID_APP_EXIT, CMainFrame::OnUpdateAlwaysEnabled)
                                    EVT_UPDATE_UI(ID_FILE_MRU_FILE1, CMainFrame::OnUpdateRecentFile)
                                        EVT_UPDATE_UI(ID_TAG_UNMATCHED, CMainFrame::OnUpdateButtonWithoutRule)
                                            EVT_UPDATE_UI(ID_APP_ABOUT, CMainFrame::OnUpdateButtonWithoutRule)
                                                EVT_UPDATE_UI(ID_CONTEXT_HELP,
                                                              CMainFrame::OnUpdateButtonWithoutRule)
                                                    wxEND_EVENT_TABLE()

                                                        CMainFrame::CMainFrame(wxDocManager* manager)
    : wxDocParentFrame(manager, nullptr, wxID_ANY, kCaption, wxDefaultPosition, wxSize(800, 600)) {
    wxIconBundle icons;
    wxBitmapBundle picture = LoadPicture("quendril", 32);
    for (int size : {16, 24, 32, 48, 64, 128}) {
        wxIcon icon;
        icon.CopyFromBitmap(picture.GetBitmap(wxSize(size, size)));
        icons.AddIcon(icon);
    }
    SetIcons(icons);
    SetMenuBar(CreateMainMenuBar());
    SetAcceleratorTable(CreateMainAccelerators());

    m_bars.SetManagedWindow(this);
    m_wndToolBar = CreateMainToolbar(this);
    m_bars.AddPane(m_wndToolBar, wxAuiPaneInfo()
                                     .Name("Toolbar")
                                     .Caption("Toolbar")
                                     .ToolbarPane()
                                     .Top()
                                     .LeftDockable()
                                     .RightDockable()
                                     .TopDockable()
                                     .BottomDockable()
                                     .Floatable());
    m_wndStatusBar = CreateStatusBar(3, wxSTB_DEFAULT_STYLE, ID_VIEW_STATUS_BAR);
    const int styles[3] = {wxSB_SUNKEN, wxSB_RAISED, wxSB_SUNKEN};
    m_wndStatusBar->SetStatusStyles(3, styles);
    m_wndStatusBar->SetStatusText(wxString("Status line text").Pad(64) + "x", 0);
    m_wndStatusBar->SetStatusText(" ", 1);
    m_wndStatusBar->SetStatusText(wxString("Target").Pad(40) + "x", 2);
    SetPaneWidths();
    m_bars.Update();
}

CMainFrame::~CMainFrame() {
    m_bars.UnInit();
}

bool CMainFrame::AnswersCommand(int id) {
    switch (id) {
    case ID_FILE_OPEN:
    case ID_HELP_INDEX:
    case ID_DEFAULT_HELP:
    case ID_HELP_USING:
    case ID_HELP:
    case ID_CONTEXT_HELP:
    case ID_APP_EXIT:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
        return true;
    default:
        return false;
    }
}

void CMainFrame::SetViewWindow(wxWindow* window) {
    m_bars.AddPane(window, wxAuiPaneInfo().Name("View").CenterPane().PaneBorder(false));
    m_bars.Update();
}

void CMainFrame::RemoveViewWindow(wxWindow* window) {
    m_bars.DetachPane(window);
    m_bars.Update();
}

void CMainFrame::LoadBars() {
    LoadBarState(*this, m_bars);
}

bool CMainFrame::Show(bool show) {
    if (s_bFirstShow) {
        s_bFirstShow = false;
        LoadWindowPlacement(*this, SettingsKeys::Window);
        ClampWindowToDesktop(*this);
    }
    return wxDocParentFrame::Show(show);
}

bool CMainFrame::CommandAllowed(int id) {
    wxUpdateUIEvent rule(id);
    rule.SetEventObject(this);
    m_bCheckingCommand = true;
    ProcessWindowEvent(rule);
    m_bCheckingCommand = false;
    return !rule.GetSetEnabled() || rule.GetEnabled();
}

bool CMainFrame::TryBefore(wxEvent& event) {
    // A command is tested against its state rule once more just before it is carried out, and dropped when
    // the rule disables it now.
    if (event.GetEventType() == wxEVT_MENU && !m_bCheckingCommand && !CommandAllowed(event.GetId()))
        return true;
    return wxDocParentFrame::TryBefore(event);
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    SaveBarState(*this, m_bars);
    SaveWindowPlacement(*this, SettingsKeys::Window, m_normalRect);
    event.Skip();
}

void CMainFrame::SetPaneWidths() {
    if (!m_wndStatusBar)
        return;
    auto widths = StatusPaneWidths(GetClientSize().x);
    m_wndStatusBar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
}

void CMainFrame::OnSize(wxSizeEvent& event) {
    m_normalRect.Update(*this);
    SetPaneWidths();
    event.Skip();
}

void CMainFrame::OnMove(wxMoveEvent& event) {
    m_normalRect.Update(*this);
    event.Skip();
}

void CMainFrame::OnFileOpen(wxCommandEvent&) {
    // A plain folder browser whose choice is not used.
    wxString ignored;
    BrowseForFolder(nullptr, wxEmptyString, "Title", ignored);
}

void CMainFrame::OnHelp(wxCommandEvent&) {
    OpenHelpPage();
}

void CMainFrame::OnContextHelp(wxCommandEvent&) {
    wxContextHelp help(this);
}

void CMainFrame::OnExit(wxCommandEvent&) {
    Close();
}

void CMainFrame::OnViewToolbar(wxCommandEvent&) {
    wxAuiPaneInfo& pane = m_bars.GetPane("Toolbar");
    pane.Show(!pane.IsShown());
    m_bars.Update();
}

void CMainFrame::OnViewStatusBar(wxCommandEvent&) {
    m_wndStatusBar->Show(!m_wndStatusBar->IsShown());
    SendSizeEvent();
}

void CMainFrame::OnUpdateViewToolbar(wxUpdateUIEvent& event) {
    event.Enable(true);
    event.Check(m_bars.GetPane("Toolbar").IsShown());
}

void CMainFrame::OnUpdateViewStatusBar(wxUpdateUIEvent& event) {
    event.Enable(true);
    event.Check(m_wndStatusBar->IsShown());
}

void CMainFrame::OnUpdateAlwaysEnabled(wxUpdateUIEvent& event) {
    event.Enable(true);
}

// The recent-file list is always empty.
void CMainFrame::OnUpdateRecentFile(wxUpdateUIEvent& event) {
    event.Enable(false);
}

void CMainFrame::OnUpdateButtonWithoutRule(wxUpdateUIEvent& event) {
    // A menu item without a state rule keeps its state; a toolbar button is enabled when something
    // answers its command.
    if (event.GetEventObject() != m_wndToolBar) {
        event.Skip();
        return;
    }
    int id = event.GetId();
    event.Enable(CHeaderView::AnswersCommand(id) || AnswersCommand(id) ||
                 CFolderCompareApp::AnswersCommand(id));
}
