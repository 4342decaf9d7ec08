#include "ui/fileops/file_operation_progress_wnd.h"

#include "ui/common/accessible_widgets.h"
#include "ui/common/shown_text.h"

#include <algorithm>
#include <atk/atk.h>
#include <cmath>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The width of the texts, in dialog units; a longer name or folder is shortened in its middle.
constexpr int kTextWidth = 240;
constexpr int kGaugeRange = 1000;

std::string FileNamePart(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

wxString TimeLeftText(std::chrono::steady_clock::duration elapsed, double fractionDone) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    if (seconds < 1.0 || fractionDone <= 0.0 || fractionDone >= 1.0)
        return wxString();
    const long left = std::lround(seconds * (1.0 - fractionDone) / fractionDone);
    if (left < 60)
        return wxString::Format(
            wxPLURAL("About %ld second left", "About %ld seconds left", std::max(left, 1L)),
            std::max(left, 1L));
    const long minutes = (left + 30) / 60;
    if (minutes < 60)
        return wxString::Format(wxPLURAL("About %ld minute left", "About %ld minutes left", minutes),
                                minutes);
    const long hours = (minutes + 30) / 60;
    return wxString::Format(wxPLURAL("About %ld hour left", "About %ld hours left", hours), hours);
}

wxString SizeText(std::uint64_t bytes) {
    return wxFileName::GetHumanReadableSize(wxULongLong(bytes), _("0 B"), 1, wxSIZE_CONV_TRADITIONAL);
}

CFileOperationProgressWnd::CFileOperationProgressWnd(wxWindow* parent, int operation)
    : wxDialog(parent, wxID_ANY, "Quendril", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX) {
    const int gap = FromDIP(10);
    const wxSize textSize(ConvertDialogToPixels(wxSize(kTextWidth, 0)).x, -1);
    auto makeText = [&](long style) {
        auto* text = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, textSize,
                                      style | wxST_NO_AUTORESIZE);
        text->SetMinSize(wxSize(textSize.x, text->GetCharHeight()));
        return text;
    };

    auto* action = new wxStaticText(this, wxID_ANY, operation == FO_DELETE ? _("Deleting") : _("Copying"));
    m_pFileName = makeText(wxST_ELLIPSIZE_MIDDLE);
    m_pFolder = makeText(wxST_ELLIPSIZE_MIDDLE);
    m_pGauge = new wxGauge(this, wxID_ANY, kGaugeRange, wxDefaultPosition, wxSize(textSize.x, -1));
    m_pCount = makeText(0);
    m_pBytes = makeText(0);
    m_pRemaining = makeText(0);
    m_pCancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    m_pCancel->Bind(wxEVT_BUTTON, &CFileOperationProgressWnd::OnCancel, this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(action, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    sizer->Add(m_pFileName, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    sizer->Add(m_pFolder, 0, wxLEFT | wxRIGHT, gap);
    sizer->Add(m_pGauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    sizer->Add(m_pCount, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    sizer->Add(m_pBytes, 0, wxLEFT | wxRIGHT, gap);
    sizer->Add(m_pRemaining, 0, wxLEFT | wxRIGHT, gap);
    sizer->Add(m_pCancel, 0, wxALIGN_RIGHT | wxALL, gap);
    SetSizerAndFit(sizer);
    // A screen reader reads the dialog's texts as it opens, and the gauge as a progress bar under the
    // dialog's action.
    const wxString name = operation == FO_DELETE ? _("Deleting files") : _("Copying files");
    NameAccessible(*this, name, ATK_ROLE_DIALOG);
    NameAccessible(*m_pGauge, action->GetLabelText(), ATK_ROLE_PROGRESS_BAR);
    // Escape presses Cancel; the close box asks the same but leaves the window up until the request stops.
    SetEscapeId(wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (!event.CanVeto()) {
            event.Skip();
            return;
        }
        event.Veto();
        RequestCancel();
    });
    CentreOnParent();
}

void CFileOperationProgressWnd::ShowFile(const std::string& path) {
    const std::string folder = FolderPart(path);
    m_pFileName->SetLabelText(ShownText(FileNamePart(path)));
    m_pFolder->SetLabelText(folder.empty() ? wxString() : wxString::Format(_("in %s"), ShownText(folder)));
}

void CFileOperationProgressWnd::ShowProgress(const FileOperationProgress& progress,
                                             std::chrono::steady_clock::duration elapsed) {
    ShowFile(progress.currentFile);
    m_pCount->SetLabelText(
        wxString::Format(wxPLURAL("%llu of %llu file", "%llu of %llu files", progress.filesTotal),
                         (unsigned long long)progress.filesDone, (unsigned long long)progress.filesTotal));
    // A delete has no bytes to count.
    m_pBytes->SetLabelText(
        progress.bytesTotal == 0
            ? wxString()
            : wxString::Format(_("%s of %s"), SizeText(progress.bytesDone), SizeText(progress.bytesTotal)));
    double done = progress.bytesTotal   ? double(progress.bytesDone) / double(progress.bytesTotal)
                  : progress.filesTotal ? double(progress.filesDone) / double(progress.filesTotal)
                                        : 0.0;
    m_pGauge->SetValue(static_cast<int>(std::min(done, 1.0) * kGaugeRange));
    m_pRemaining->SetLabelText(TimeLeftText(elapsed, done));
}

wxString CFileOperationProgressWnd::FileText() const {
    return m_pFileName->GetLabelText() + "\n" + m_pFolder->GetLabelText();
}
wxString CFileOperationProgressWnd::CountText() const {
    return m_pCount->GetLabelText();
}
wxString CFileOperationProgressWnd::BytesText() const {
    return m_pBytes->GetLabelText();
}
wxString CFileOperationProgressWnd::RemainingText() const {
    return m_pRemaining->GetLabelText();
}

void CFileOperationProgressWnd::OnCancel(wxCommandEvent&) {
    RequestCancel();
}

void CFileOperationProgressWnd::RequestCancel() {
    if (m_bCancelRequested)
        return;
    m_bCancelRequested = true;
    m_pCancel->SetLabel(_("Cancelling..."));
    m_pCancel->Disable();
    if (m_onCancel)
        m_onCancel();
}

bool CFileOperationProgressWnd::Enable(bool enable) {
    if (!enable && m_answerable)
        return false;
    return wxDialog::Enable(enable);
}
