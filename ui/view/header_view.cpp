#include "ui/view/header_view.h"

#include "core/operations/file_operation_runner.h"
#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "core/shell/command_ids.h"
#include "core/view/view_controls.h"
#include "core/view/view_layout.h"
#include "ui/common/accessible_items.h"
#include "ui/common/accessible_widgets.h"
#include "ui/settings/history_combo.h"
#include "ui/view/date_column_width.h"
#include "ui/view/ellipsis_button.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/folder_browser.h"
#include "ui/view/header_view_window.h"
#include "ui/view/status_line.h"
#include "ui/view/view_frame.h"

#include "ui/common/user_language.h"
#include <cstdint>
#include <gtk/gtk.h>
#include <optional>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(CHeaderView, wxView);

namespace {

const char* const kColumnHeadings[kColumnCount] = {wxTRANSLATE("Name"), wxTRANSLATE("Modified"), "=",
                                                   wxTRANSLATE("Modified"), wxTRANSLATE("Name")};

// A view outside the main window has no file-operation service: every request is refused.
class NoFileOperations : public FileOperationRunner {
public:
    FileOperationResult Run(const FileOperationRequest&) override { return {true}; }
};

} // namespace

CHeaderView::CHeaderView() {
    BindCommands();
}

bool CHeaderView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags))
        return false;
    wxWindow* top = wxTheApp->GetTopWindow();
    auto* frame = dynamic_cast<ViewFrame*>(top);
    if (!frame)
        return false;
    SetFrame(top);
    m_pWindow = new HeaderViewWindow(top, *this);
    CreateControls();
    frame->SetViewWindow(m_pWindow);
    // The keyboard starts in the first field.
    m_pSourceBox->SetFocus();
    m_runState.m_flags.m_bCanSynchronize = 0;
    return true;
}

void CHeaderView::CreateControls() {
    m_pFileList = new CFileListCtrl(m_pWindow, IDC_FILE_LIST);
    m_pStateImages = nullptr;
    std::uint32_t stored[kColumnCount];
    {
        CRegistryKey key(SettingsKeys::ColumnWidths);
        for (int column = 0; column < kColumnCount; ++column)
            stored[column] = key.ReadDword(ColumnWidthValueName(column));
    }
    // A date column with no stored width starts wide enough for the locale's dates in the list's font.
    std::optional<int> dateWidth;
    int widths[kColumnCount];
    for (int column = 0; column < kColumnCount; ++column) {
        if (stored[column] == 0 && (column == 1 || column == 3)) {
            if (!dateWidth)
                dateWidth = FirstDateColumnWidth(*m_pFileList);
            widths[column] = *dateWidth;
        } else {
            widths[column] = ColumnWidthFromStored(column, stored[column]);
        }
    }
    for (int column = 0; column < kColumnCount; ++column)
        m_pFileList->InsertColumn(column, TranslatedText(kColumnHeadings[column]), widths[column]);

    struct BoxSetup {
        CHistoryCombo** box;
        int id;
        std::string_view key;
        bool acceptsDrops;
    };
    for (const BoxSetup& setup :
         {BoxSetup{&m_pSourceBox, IDC_SOURCE_PATH, SettingsKeys::SourceHistory, true},
          BoxSetup{&m_pTargetBox, IDC_TARGET_PATH, SettingsKeys::TargetHistory, true},
          BoxSetup{&m_pFileTypesBox, IDC_FILE_TYPES, SettingsKeys::FileTypesHistory, false}}) {
        auto* box = new CHistoryCombo(m_pWindow, setup.id);
        if (setup.acceptsDrops)
            box->AcceptDroppedPaths();
        box->SetHistoryKey(std::string(setup.key));
        box->LoadHistory();
        *setup.box = box;
    }
    if (m_pFileTypesBox->GetCount() == 0)
        m_pFileTypesBox->SetValue("*.*");

    m_pBrowseSourceButton = new EllipsisButton(m_pWindow, IDC_BROWSE_SOURCE);
    m_pBrowseTargetButton = new EllipsisButton(m_pWindow, IDC_BROWSE_TARGET);
    m_pRecurseCheck = new wxCheckBox(m_pWindow, IDC_RECURSE, _("Recurse sub-folders"));
    // In a view too narrow for the whole caption it ends in an ellipsis instead of overflowing its fifth.
    if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(m_pRecurseCheck->GetHandle())); GTK_IS_LABEL(label))
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    m_pSourceStatus = new StatusLine(m_pWindow);
    m_pTargetStatus = new StatusLine(m_pWindow);
    for (wxWindow* labelled :
         {static_cast<wxWindow*>(m_pRecurseCheck), static_cast<wxWindow*>(m_pSourceStatus),
          static_cast<wxWindow*>(m_pTargetStatus)})
        labelled->SetFont(m_pWindow->LabelFont());
    m_pRecurseCheck->SetValue(ReadSetting(OptionsSettings::Recurse) != 0);
    MakeLabelAccessibleAtIdle(*m_pSourceStatus);
    MakeLabelAccessibleAtIdle(*m_pTargetStatus);

    m_pSourceBox->SetHelpText(_("The folder whose files are compared with the target folder."));
    m_pTargetBox->SetHelpText(_("The folder whose files are compared with the source folder."));
    m_pFileTypesBox->SetHelpText(
        _("The files to compare: wildcard patterns separated by spaces, such as *.txt *.doc."));
    m_pBrowseSourceButton->SetHelpText(_("Pick the source folder."));
    m_pBrowseTargetButton->SetHelpText(_("Pick the target folder."));
    m_pRecurseCheck->SetHelpText(_("Compare the sub-folders of both folders too, at every depth."));
    m_pSourceStatus->SetHelpText(_("The source folder being compared."));
    m_pTargetStatus->SetHelpText(_("The target folder being compared."));
    m_pFileList->SetHelpText(
        _("One row for every file: its name and time on each side, and which way it is copied."));

    // What a screen reader says of each control: the boxes by their painted captions, the "..." buttons by
    // what they do, with the help texts as descriptions.
    const std::pair<wxWindow*, const char*> names[] = {
        {m_pSourceBox, wxTRANSLATE("Source path")},
        {m_pFileTypesBox, wxTRANSLATE("File types")},
        {m_pTargetBox, wxTRANSLATE("Target path")},
        {m_pBrowseSourceButton, wxTRANSLATE("Browse for the source folder")},
        {m_pBrowseTargetButton, wxTRANSLATE("Browse for the target folder")},
    };
    for (auto [control, name] : names)
        NameAccessible(*control, wxGetTranslation(name),
                       dynamic_cast<EllipsisButton*>(control) ? ATK_ROLE_PUSH_BUTTON : 0,
                       control->GetHelpText());
    for (wxWindow* control :
         {static_cast<wxWindow*>(m_pBrowseSourceButton), static_cast<wxWindow*>(m_pBrowseTargetButton)})
        control->Bind(wxEVT_BUTTON, &CHeaderView::OnBrowse, this);
    LayOutControls();
}

void CHeaderView::LayOutControls() {
    if (!m_pFileList)
        return;
    wxSize client = m_pWindow->GetClientSize();
    ViewMetrics metrics;
    metrics.captionHeight = m_pWindow->GetCharHeight() + m_pWindow->FromDIP(4);
    metrics.boxHeight = m_pSourceBox->GetBestSize().y;
    metrics.buttonHeight = std::min(m_pBrowseSourceButton->GetBestSize().y, metrics.boxHeight);
    metrics.lineHeight = std::max(m_pRecurseCheck->GetBestSize().y, m_pSourceStatus->GetBestSize().y);
    ViewLayout layout = LayOutView(client.x, client.y, metrics);
    const std::pair<ViewControl, wxWindow*> controls[] = {
        {ViewControl::SourceBox, m_pSourceBox},       {ViewControl::SourceButton, m_pBrowseSourceButton},
        {ViewControl::TargetBox, m_pTargetBox},       {ViewControl::TargetButton, m_pBrowseTargetButton},
        {ViewControl::FileTypesBox, m_pFileTypesBox}, {ViewControl::RecurseCheck, m_pRecurseCheck},
        {ViewControl::SourceStatus, m_pSourceStatus}, {ViewControl::TargetStatus, m_pTargetStatus},
        {ViewControl::FileList, m_pFileList},
    };
    for (auto [control, window] : controls) {
        const ControlRect& rect = layout[control];
        window->SetSize(rect.x, rect.y, rect.width, rect.height);
        if (auto* box = dynamic_cast<CHistoryCombo*>(window))
            box->SetDropHeight(kHistoryDropMinRows, kHistoryDropMaxRows);
    }
    m_pWindow->Refresh();
}

void CHeaderView::OnDraw(wxDC*) {}

FileOperationRunner& CHeaderView::FileOperations() {
    static NoFileOperations none;
    auto* frame = dynamic_cast<ViewFrame*>(GetFrame());
    return frame ? frame->FileOperations() : none;
}

void CHeaderView::OnBrowse(wxCommandEvent& event) {
    bool source = event.GetId() == IDC_BROWSE_SOURCE;
    CHistoryCombo* box = source ? m_pSourceBox : m_pTargetBox;
    wxString chosen;
    if (BrowseForFolder(m_pWindow, box->GetValue(),
                        source ? _("Select Source Path") : _("Select Target Path"), chosen)) {
        box->SetValue(chosen);
        // The keyboard goes on to the box, so that a screen reader reads its name and the new path.
        box->SetFocus();
    }
}

bool CHeaderView::OnClose(bool deleteWindow) {
    if (!wxView::OnClose(deleteWindow))
        return false;
    if (m_pFileList) {
        {
            CRegistryKey key(SettingsKeys::ColumnWidths);
            for (int column = 0; column < kColumnCount; ++column)
                key.WriteDword(ColumnWidthValueName(column),
                               static_cast<std::uint32_t>(m_pFileList->GetColumnWidth(column)));
        }
        m_pSourceBox->SaveHistory();
        m_pTargetBox->SaveHistory();
        m_pFileTypesBox->SaveHistory();
        delete m_pStateImages;
        m_pStateImages = nullptr;
        m_pFileList->Rows().DeleteAllFileItems();
    }
    if (deleteWindow && m_pWindow) {
        if (auto* frame = dynamic_cast<ViewFrame*>(GetFrame()))
            frame->RemoveViewWindow(m_pWindow);
        m_pWindow->Destroy();
        m_pWindow = nullptr;
        m_pFileList = nullptr;
    }
    return true;
}
