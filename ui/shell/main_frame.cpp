#include "ui/shell/main_frame.h"

#include "core/fileops/remote_link.h"
#include "core/settings/settings_database.h"
#include "core/settings/settings_layout.h"
#include "core/shell/command_ids.h"
#include "core/shell/help_page.h"
#include "core/shell/status_pane_widths.h"
#include "core/system/termination_signals.h"
#include "ui/common/user_language.h"
#include "ui/resources/icons.h"
#include "ui/settings/lost_settings_message.h"
#include "ui/shell/bar_state.h"
#include "ui/shell/bars_accessible.h"
#include "ui/shell/context_help_mode.h"
#include "ui/shell/folder_compare_app.h"
#include "ui/shell/help_window.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/main_toolbar.h"
#include "ui/shell/open_dialogs.h"
#include "ui/shell/text_editing_keys.h"
#include "ui/view/folder_browser.h"
#include "ui/view/header_view.h"

#include <glib.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/intl.h>
#include <wx/statusbr.h>

namespace {

// True until the frame is shown for the first time.
bool s_bFirstShow = true;

const char* const kCaption = wxTRANSLATE("Quendril - Compare and Synchronize Folders 1.1 - Interim Release");

// Escape that no control of the window took, also while no control has the focus (as while a comparison
// runs, its inputs disabled): it stops a running comparison. An open menu or dialog takes its keys itself,
// so they never come here.
gboolean OnEscapeNobodyTook(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer frame) {
    return static_cast<CMainFrame*>(frame)->StopComparisonByKey();
}

} // namespace

CMainFrame::CMainFrame(wxDocManager* manager)
    : wxDocParentFrame(manager, nullptr, wxID_ANY, TranslatedText(kCaption), wxDefaultPosition,
                       wxSize(800, 600)) {
    wxIconBundle icons;
    wxBitmapBundle picture = LoadPicture("quendril", 32);
    for (int size : {16, 24, 32, 48, 64, 128}) {
        wxIcon icon;
        icon.CopyFromBitmap(picture.GetBitmap(wxSize(size, size)));
        icons.AddIcon(icon);
    }
    SetIcons(icons);
    BindHandlers();
    SetMenuBar(CreateMainMenuBar());
    SetAcceleratorTable(CreateMainAccelerators());
    // Copies and deletes on a server go over the program's one transport, as its comparisons do.
    m_fileOperations.SetRemoteConnector(ProgramRemoteConnector());

    m_bars.SetManagedWindow(this);
    m_wndToolBar = CreateMainToolbar(this);
    m_bars.AddPane(m_wndToolBar, wxAuiPaneInfo()
                                     .Name("Toolbar")
                                     .Caption(_("Toolbar"))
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
    m_wndStatusBar->SetStatusText(wxString(_("Status line text")).Pad(64) + "x", 0);
    m_wndStatusBar->SetStatusText(" ", 1);
    m_wndStatusBar->SetStatusText(wxString(_("Target")).Pad(40) + "x", 2);
    MakeStatusBarAccessible(*m_wndStatusBar);
    SetPaneWidths();
    m_bars.Update();
    // The toolkit offers a window's key to its accelerators once no control has taken it.
    GtkAccelGroup* keys = gtk_accel_group_new();
    gtk_accel_group_connect(keys, GDK_KEY_Escape, GdkModifierType(0), GtkAccelFlags(0),
                            g_cclosure_new(G_CALLBACK(OnEscapeNobodyTook), this, nullptr));
    gtk_window_add_accel_group(GTK_WINDOW(GetHandle()), keys);
    g_object_unref(keys);
}

void CMainFrame::BindHandlers() {
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnMove, this);
    // A focused text box takes the text-editing keys before the accelerator table sees them.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (!EditFocusedTextBox(FindFocus(), event))
            event.Skip();
    });
    Bind(wxEVT_MENU, &CMainFrame::OnFileOpen, this, ID_FILE_OPEN);
    for (int id : {ID_HELP_INDEX, ID_DEFAULT_HELP, ID_HELP_USING, ID_HELP})
        Bind(wxEVT_MENU, &CMainFrame::OnHelp, this, id);
    Bind(wxEVT_MENU, &CMainFrame::OnContextHelp, this, ID_CONTEXT_HELP);
    Bind(wxEVT_MENU, &CMainFrame::OnExit, this, ID_APP_EXIT);
    Bind(wxEVT_MENU, &CMainFrame::OnViewToolbar, this, ID_VIEW_TOOLBAR);
    Bind(wxEVT_MENU, &CMainFrame::OnViewStatusBar, this, ID_VIEW_STATUS_BAR);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateViewToolbar, this, ID_VIEW_TOOLBAR);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateViewStatusBar, this, ID_VIEW_STATUS_BAR);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAlwaysEnabled, this, ID_APP_EXIT);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateRecentFile, this, ID_FILE_MRU_FILE1);
    for (int id : {ID_TAG_UNMATCHED, ID_APP_ABOUT, ID_CONTEXT_HELP})
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateButtonWithoutRule, this, id);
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

FileOperationRunner& CMainFrame::FileOperations() {
    return m_pFileOperationRunner ? *m_pFileOperationRunner : m_fileOperations;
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
        // Where nothing is stored the window manager places the window; until the window is up, the
        // toolkit knows no position to pull inside the desktop.
        m_bClampWhenPlaced = !LoadWindowPlacement(*this, SettingsKeys::Window);
    }
    return wxDocParentFrame::Show(show);
}

void CMainFrame::RestorePlacement() {
    LoadWindowPlacement(*this, SettingsKeys::Window);
    ClampWindowToDesktop(*this);
}

void CMainFrame::SavePlacement() {
    SaveWindowPlacement(*this, SettingsKeys::Window, m_normalRect);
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

bool CMainFrame::TryAfter(wxEvent& event) {
    if (wxDocParentFrame::TryAfter(event))
        return true;
    // A key of the accelerator table is used up by its command even when nothing answers the command, so
    // the focused field never sees it and the menu's own binding of the same key does not fire it again.
    return event.GetEventType() == wxEVT_MENU && IsAcceleratorCommand(event.GetId());
}

CHeaderView* CMainFrame::View() const {
    return GetDocumentManager() ? wxDynamicCast(GetDocumentManager()->GetAnyUsableView(), CHeaderView)
                                : nullptr;
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
    if (CHeaderView* view = View(); view && m_wndStatusBar)
        view->UpdateStatusPanes(*m_wndStatusBar);
    event.Skip();
}

bool CMainFrame::StopComparisonByKey() {
    if (!CommandAllowed(ID_STOP_COMPARE))
        return false;
    wxCommandEvent stop(wxEVT_MENU, ID_STOP_COMPARE);
    stop.SetEventObject(this);
    ProcessWindowEvent(stop);
    return true;
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    // A comparison in progress stops at its next pump point; the window closes once it has unwound. Even
    // a close that cannot be refused waits for that moment (the window is hidden at once), because the run
    // is on the stack and still uses the view and its list.
    if (CHeaderView* view = View(); view && view->IsRunning()) {
        // A copy or delete is asked about first: cancelled, its current file is finished or rolled back
        // and nothing more starts. A close that cannot be refused, or one on a termination signal, cancels
        // it without asking.
        if (m_fileOperations.Working()) {
            if (event.CanVeto() && !TerminationRequested()) {
                if (!m_fileOperations.ConfirmCancel()) {
                    event.Veto();
                    return;
                }
            } else {
                m_fileOperations.Cancel();
            }
        }
        view->StopForClose();
        if (event.CanVeto())
            event.Veto();
        else
            Hide();
        return;
    }
    // All that is saved at exit waits once, in all, for a store that another process holds, and what could
    // not be saved is told in one message. The documents close here, inside that wait, for the view saves
    // its column widths and histories as it closes.
    SettingsSaveReport report;
    SaveBarState(*this, m_bars);
    SavePlacement();
    wxDocManager* documents = GetDocumentManager();
    const bool closing = !documents || documents->CloseDocuments(!event.CanVeto());
    ReportLostSettings(report.LostKeys(), this);
    if (closing)
        event.Skip();
    else
        event.Veto();
}

void CMainFrame::CloseForSignal() {
    if (IsBeingDeleted() || wxTheApp->IsScheduledForDestruction(this))
        return;
    if (CHeaderView* view = View(); view && view->IsRunning()) {
        Close();
        return;
    }
    // A dialog answered a moment ago, a menu or help mode may still have its loop on the stack.
    if (AnyDialogOpen() || g_main_depth() > 1)
        return;
    for (wxWindow* window : wxTopLevelWindows)
        if (window != this && wxDynamicCast(window, wxFrame))
            window->Close(true);
    Close();
}

void CMainFrame::SetPaneWidths() {
    if (!m_wndStatusBar)
        return;
    auto widths = StatusPaneWidths(GetClientSize().x);
    m_wndStatusBar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
}

void CMainFrame::OnSize(wxSizeEvent& event) {
    TrackNormalRect(m_normalRect, *this);
    SetPaneWidths();
    event.Skip();
}

void CMainFrame::OnMove(wxMoveEvent& event) {
    TrackNormalRect(m_normalRect, *this);
    if (m_bClampWhenPlaced && IsShown()) {
        // The first move of a shown window is where it was put.
        m_bClampWhenPlaced = false;
        CallAfter([this] { ClampWindowToDesktop(*this); });
    }
    event.Skip();
}

void CMainFrame::OnFileOpen(wxCommandEvent&) {
    // A plain folder browser whose choice is not used.
    wxString ignored;
    BrowseForFolder(nullptr, wxEmptyString, _("Title"), ignored);
}

void CMainFrame::OnHelp(wxCommandEvent&) {
    // The desktop's program for web pages first; where none opens the page, the program's own window.
    if (!OpenHelpPage())
        ShowHelpWindow(this);
}

void CMainFrame::OnContextHelp(wxCommandEvent&) {
    StartContextHelp(*this);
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
