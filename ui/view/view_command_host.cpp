#include "ui/view/view_command_host.h"

#include "core/compare/folder_scan.h"
#include "core/operations/status_texts.h"
#include "core/remote/remote_folder_text.h"
#include "core/settings/settings_database.h"
#include "core/settings/settings_layout.h"
#include "ui/common/accessible_announcement.h"
#include "ui/resources/icons.h"
#include "ui/settings/history_combo.h"
#include "ui/settings/lost_settings_message.h"
#include "ui/view/ellipsis_button.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"
#include "ui/view/header_view_window.h"
#include "ui/view/view_compare_host.h"

#include <initializer_list>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

namespace {

// A typed folder or filter as the file system takes it.
std::string FileSystemText(const wxString& text) {
    const wxCharBuffer bytes = text.fn_str();
    return bytes ? std::string(bytes.data()) : std::string();
}

// A typed folder as the box and its history keep it: a folder on an SSH server in its sftp:// form, so
// that "host:path" and its sftp:// text are one entry.
wxString BoxFolderText(const wxString& text) {
    const FolderTextParse parse = ParseFolderText(FileSystemText(text));
    return parse.kind == FolderTextKind::Remote ? wxString::FromUTF8(CanonicalFolderText(parse.folder)) : text;
}

} // namespace

ViewCommandHost::ViewCommandHost(CHeaderView& view) : m_view(view), m_batches(view) {}

ViewCommandHost::ViewCommandHost(CHeaderView& view, const wxString& source, const wxString& target,
                                 const wxString& filter)
    : m_view(view), m_source(source), m_target(target), m_filter(filter), m_batches(view) {}

void ViewCommandHost::TakeBoxTexts() {
    // A line break at the end is never part of a folder or a pattern.
    m_source = BoxFolderText(WithoutEndLineBreaks(m_view.SourceBox()->GetValue()));
    m_target = BoxFolderText(WithoutEndLineBreaks(m_view.TargetBox()->GetValue()));
    for (auto [box, text] : {std::pair{m_view.SourceBox(), &m_source}, std::pair{m_view.TargetBox(), &m_target}})
        if (box->GetValue() != *text && ParseFolderText(FileSystemText(*text)).kind == FolderTextKind::Remote)
            box->ChangeValue(*text);
    m_filter = WithoutEndLineBreaks(m_view.FileTypesBox()->GetValue());
}

void ViewCommandHost::EnableInputs(bool enable) {
    // Disabling the inputs takes the keyboard focus from them; it comes back when the run ends. Meanwhile
    // the list has it: a screen reader then hears the return as an arrival and says the control's name,
    // and does not read out the box texts the run rewrites as if they were typed.
    const std::initializer_list<wxWindow*> inputs{m_view.SourceBox(),          m_view.TargetBox(),
                                                  m_view.FileTypesBox(),       m_view.RecurseCheck(),
                                                  m_view.BrowseSourceButton(), m_view.BrowseTargetButton()};
    if (!enable) {
        m_focus = wxWindow::FindFocus();
        for (wxWindow* control : inputs)
            if (m_focus && (m_focus == control || control->IsDescendant(m_focus)))
                m_view.FileList()->SetFocus();
    }
    for (wxWindow* control : inputs)
        control->Enable(enable);
    if (enable && m_focus && m_focus->IsEnabled())
        m_focus->SetFocus();
}

void ViewCommandHost::RepaintView() {
    m_view.Window()->Update();
}

void ViewCommandHost::RecordHistories() {
    ReportLostSettings(LostSettingsOf([this] {
        for (auto [box, text] :
             {std::pair{m_view.SourceBox(), &m_source}, std::pair{m_view.TargetBox(), &m_target},
              std::pair{m_view.FileTypesBox(), &m_filter}}) {
            box->AddToHistory(*text);
            box->SaveHistory();
        }
    }));
}

void ViewCommandHost::ReportLostSettings(const std::vector<std::string>& lostKeys) {
    ::ReportLostSettings(lostKeys, wxGetTopLevelParent(m_view.Window()));
}

void ViewCommandHost::ClearList() {
    CFileListCtrl& list = *m_view.FileList();
    list.DeleteAllFileItems();
    list.m_bSuppressIcons = ReadSetting(OptionsSettings::SuppressIcons);

    list.SetStateImageList(nullptr);
    delete m_view.m_pStateImages;
    m_view.m_pStateImages = new wxImageList(16, 16, true, 10);
    for (const char* picture : {"tag-off", "tag-on", "tag-cross"})
        m_view.m_pStateImages->Add(LoadPicture(picture).GetBitmap(wxSize(16, 16)));
    list.SetStateImageList(m_view.m_pStateImages);
}

void ViewCommandHost::ClearStatusLines() {
    m_view.SourceStatus()->SetLabel(wxEmptyString);
    m_view.TargetStatus()->SetLabel(wxEmptyString);
}

void ViewCommandHost::ScanFolders() {
    ViewCompareHost host(m_view);
    CompareFolderPair(host, FileSystemText(m_source), FileSystemText(m_target), FileSystemText(m_filter));
}

void ViewCommandHost::ShowRows() {
    CFileListCtrl& list = *m_view.FileList();
    list.UpdateRows();
    // Stop Compare ends the scan by clearing the flag that a finished scan leaves set.
    Announce(list, wxString::FromUTF8(ComparisonResultText(list.Rows(), m_view.Flags().m_bComparing == 0)));
}

void ViewCommandHost::CloseWindow() {
    if (wxWindow* frame = m_view.GetFrame())
        frame->CallAfter([frame] { frame->Close(); });
}
