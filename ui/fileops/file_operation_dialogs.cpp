#include "ui/fileops/file_operation_dialogs.h"

#include "core/settings/settings_layout.h"
#include "core/system/date_text.h"
#include "core/system/file_time.h"
#include "core/system/termination_signals.h"
#include "ui/common/message_pump.h"
#include "ui/common/program_message.h"
#include "ui/common/question_dialog.h"
#include "ui/common/shown_text.h"
#include "ui/fileops/file_operation_progress_wnd.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/utils.h>

namespace {

// How often the progress window's texts change at most; each change lays the window out again.
constexpr std::chrono::milliseconds kShowInterval{100};
// The most files one message names; the rest are counted.
constexpr std::size_t kMostNamed = 10;

// A button of the questions with its label in the user's language.
QuestionButton Button(int id) {
    switch (id) {
    case wxID_YES:
        return {id, _("&Yes")};
    case wxID_YESTOALL:
        return {id, _("Yes to &All")};
    case wxID_NO:
        return {id, _("&No")};
    case wxID_RETRY:
        return {id, _("&Retry")};
    case wxID_IGNORE:
        return {id, _("&Skip")};
    case FileOperationDialogs::kSkipAllId:
        return {id, _("Skip &All")};
    case FileOperationDialogs::kNoToAllId:
        return {id, _("N&o to All")};
    case wxID_OK:
        return {id, _("OK")};
    default:
        return {wxID_CANCEL, _("Cancel")};
    }
}

ConfirmAnswer ConfirmAnswerOf(int id) {
    switch (id) {
    case wxID_YES:
        return ConfirmAnswer::Yes;
    case wxID_YESTOALL:
        return ConfirmAnswer::YesToAll;
    case wxID_NO:
        return ConfirmAnswer::No;
    case FileOperationDialogs::kNoToAllId:
        return ConfirmAnswer::NoToAll;
    default:
        return ConfirmAnswer::Cancel;
    }
}

} // namespace

FileOperationDialogs::FileOperationDialogs(wxWindow* parent, int operation, const FileOperationTotals& totals)
    : m_pParent(parent), m_nOperation(operation), m_totals(totals),
      m_bLongDates(ReadSetting(OptionsSettings::LongDates) != 0), m_started(Clock::now()) {}

FileOperationDialogs::~FileOperationDialogs() {
    m_pDisabler.reset();
    if (m_pProgressWnd)
        m_pProgressWnd->Destroy();
    // The keys go back where they went before the progress window took them.
    if (m_pFocusBefore)
        m_pFocusBefore->SetFocus();
}

void FileOperationDialogs::BeginRequest(const FileOperationRequest& request) {
    m_pRequest = &request;
    m_nRequestBytes = 0;
    m_requestStarted = Clock::now();
    m_inRequest = true;
}

void FileOperationDialogs::EndRequest() {
    if (m_inRequest)
        m_worked += Clock::now() - m_requestStarted;
    m_inRequest = false;
    if (m_pRequest)
        m_nFilesBefore += m_pRequest->items.size();
    m_nBytesBefore += m_nRequestBytes;
    m_pRequest = nullptr;
    m_nRequestBytes = 0;
}

bool FileOperationDialogs::CancelRequested() const {
    return m_cancelled || m_answers.Cancelled() || (m_pProgressWnd && m_pProgressWnd->CancelRequested());
}

void FileOperationDialogs::RequestCancel() {
    m_cancelled = true;
    if (m_pProgressWnd)
        m_pProgressWnd->RequestCancel();
    if (m_asking && m_asking->IsModal())
        m_asking->EndModal(wxID_CANCEL);
}

bool FileOperationDialogs::ConfirmCancel() {
    if (CancelRequested())
        return true;
    // This question is the innermost: neither the progress window nor a question of the command answers
    // while it is open.
    if (m_pProgressWnd) {
        m_pProgressWnd->SetAnswerable(false);
        m_pProgressWnd->Disable();
    }
    const wxString message = m_nOperation == FO_DELETE
                                 ? _("Files are being moved to the Trash. Cancel and close the window?")
                                 : _("Files are being copied. Cancel and close the window?");
    CQuestionDlg dialog(m_pParent.get(), wxART_QUESTION, message, {Button(wxID_YES), Button(wxID_NO)},
                        wxID_NO, wxID_NO);
    const bool cancel = dialog.ShowModal() == wxID_YES;
    if (m_pProgressWnd) {
        m_pProgressWnd->Enable();
        m_pProgressWnd->SetAnswerable(m_asking != nullptr);
    }
    if (cancel)
        RequestCancel();
    return cancel;
}

FileOperationDialogs::Clock::duration FileOperationDialogs::TimeWorked(Clock::time_point now) const {
    return m_worked + (m_inRequest ? now - m_requestStarted : Clock::duration::zero());
}

FileOperationProgress FileOperationDialogs::CommandProgress(const FileOperationProgress& request) const {
    if (m_totals.files == 0)
        return request;
    FileOperationProgress command = request;
    command.filesTotal = m_totals.files;
    command.bytesTotal = m_totals.bytes;
    command.filesDone = std::min(m_totals.files, m_nFilesBefore + request.filesDone);
    command.bytesDone = std::min(m_totals.bytes, m_nBytesBefore + request.bytesDone);
    return command;
}

CFileOperationProgressWnd* FileOperationDialogs::ProgressWindow() const {
    return m_pProgressWnd.get();
}

wxWindow* FileOperationDialogs::DialogParent() const {
    return m_pProgressWnd ? static_cast<wxWindow*>(m_pProgressWnd.get()) : m_pParent.get();
}

bool FileOperationDialogs::Progress(const FileOperationProgress& requestProgress) {
    return m_answers.Progress([&] { return ReportProgress(requestProgress); });
}

bool FileOperationDialogs::ReportProgress(const FileOperationProgress& requestProgress) {
    // A termination signal stops the request as Cancel does, also before the window shows.
    if (TerminationRequested())
        return false;
    m_nRequestBytes = requestProgress.bytesTotal;
    const FileOperationProgress progress = CommandProgress(requestProgress);
    const Clock::time_point now = Clock::now();
    if (!m_pProgressWnd) {
        // A quick request never shows a window, and until one shows nothing else may run.
        if (now - m_started < kProgressDelay)
            return true;
        m_pFocusBefore = wxWindow::FindFocus();
        m_pProgressWnd = new CFileOperationProgressWnd(m_pParent.get(), m_nOperation);
        m_pProgressWnd->SetCancelHandler([this] { RequestCancel(); });
        m_pProgressWnd->ShowProgress(progress, TimeWorked(now));
        m_pProgressWnd->Show();
        // The keys go to the progress window now: Escape and Space cancel.
        m_pProgressWnd->CancelButton()->SetFocus();
        m_pDisabler = std::make_unique<wxWindowDisabler>(m_pProgressWnd.get());
        m_lastShown = now;
    } else if (now - m_lastShown >= kShowInterval) {
        m_pProgressWnd->ShowProgress(progress, TimeWorked(now));
        m_lastShown = now;
    }
    PumpMessages();
    return m_pProgressWnd && !m_pProgressWnd->CancelRequested();
}

int FileOperationDialogs::Ask(CQuestionDlg& dialog, const std::string& path) {
    // The program is ending on a signal, or the command was cancelled: nobody is asked, every question is
    // answered Cancel.
    if (TerminationRequested() || CancelRequested())
        return wxID_CANCEL;
    const Clock::time_point asked = Clock::now();
    if (m_pProgressWnd) {
        m_pProgressWnd->ShowFile(path);
        m_pProgressWnd->SetAnswerable(true);
        // The question's modal grab holds for its own window group only, so the progress window's
        // Cancel and the main window's close box are still heard.
        GtkWindowGroup* group = gtk_window_group_new();
        gtk_window_group_add_window(group, GTK_WINDOW(dialog.GetHandle()));
        g_object_unref(group);
    }
    m_asking = &dialog;
    const int answer = dialog.ShowModal();
    m_asking = nullptr;
    if (m_pProgressWnd)
        m_pProgressWnd->SetAnswerable(false);
    const Clock::duration took = Clock::now() - asked;
    m_started += took;
    m_requestStarted += took;
    return CancelRequested() ? wxID_CANCEL : answer;
}

ConfirmAnswer FileOperationDialogs::AskConfirm(const wxArtID& icon, const wxString& message, int defaultId,
                                               const std::string& path) {
    CQuestionDlg dialog(DialogParent(), icon, message,
                        {Button(wxID_YES), Button(wxID_YESTOALL), Button(wxID_NO), Button(wxID_CANCEL)},
                        defaultId, wxID_CANCEL);
    return ConfirmAnswerOf(Ask(dialog, path));
}

wxString FileOperationDialogs::StampText(const FileStamp& stamp) const {
    FileTimeConverter times;
    wxString size = SizeText(stamp.size);
    if (stamp.size >= 1024)
        size += wxString::Format(_(" (%llu bytes)"), (unsigned long long)stamp.size);
    return wxString::FromUTF8(FormatFileTime(times.ValueOf(stamp.time), m_bLongDates)) + "    " + size;
}

ConfirmAnswer FileOperationDialogs::ConfirmReplace(const std::string& destination, const FileStamp& existing,
                                                   const FileStamp& incoming) {
    return m_answers.Replace([&] { return AskReplace(destination, existing, incoming); });
}

ConfirmAnswer FileOperationDialogs::AskReplace(const std::string& destination, const FileStamp& existing,
                                               const FileStamp& incoming) {
    // Replacing cannot be undone from here, so Enter keeps the file. A file without write permission was
    // most likely made so to keep it as it is.
    wxString message =
        wxString::Format(_("Replace the file\n%s\nwith the new copy?"), ShownText(destination));
    if (existing.readOnly)
        message += "\n\n" + _("The existing file is read-only.");
    CQuestionDlg dialog(
        DialogParent(), existing.readOnly ? wxART_WARNING : wxART_QUESTION, message,
        {Button(wxID_YES), Button(wxID_YESTOALL), Button(wxID_NO), Button(kNoToAllId), Button(wxID_CANCEL)},
        wxID_NO, wxID_CANCEL,
        {{_("Existing file:"), StampText(existing)}, {_("New copy:"), StampText(incoming)}});
    return ConfirmAnswerOf(Ask(dialog, destination));
}

ConfirmAnswer FileOperationDialogs::ConfirmNewFolder(const std::string& folder) {
    return m_answers.NewFolder([&] {
        return AskConfirm(
            wxART_QUESTION,
            wxString::Format(_("The folder\n%s\ndoes not exist. Create it?"), ShownText(folder)), wxID_YES,
            folder);
    });
}

bool FileOperationDialogs::ConfirmDelete(std::size_t count, bool permanently) {
    return m_answers.Delete([&] { return AskDelete(count, permanently); });
}

ConfirmAnswer FileOperationDialogs::AskDelete(std::size_t count, bool permanently) {
    // The request's files by name: the one file, or the folder that holds them all with their number; a
    // name stands on a line of its own.
    wxString subject = wxString::Format(wxPLURAL("%zu item", "%zu items", count), count);
    bool named = false;
    if (m_pRequest && m_pRequest->items.size() == count && count > 0) {
        const std::string& first = m_pRequest->items.front().source;
        const std::size_t slash = first.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : first.substr(0, slash + 1);
        const bool oneFolder =
            !folder.empty() && std::all_of(m_pRequest->items.begin(), m_pRequest->items.end(),
                                           [&](const FileOperationItem& item) {
                                               return item.source.rfind('/') + 1 == folder.size() &&
                                                      item.source.starts_with(folder);
                                           });
        if (count == 1) {
            subject = wxString::Format(_("the file\n%s"), ShownText(first));
            named = true;
        } else if (oneFolder) {
            subject =
                wxString::Format(wxPLURAL("the %zu file in\n%s", "the %zu files in\n%s", count), count,
                                 ShownText(folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder));
            named = true;
        }
    }
    wxString message;
    if (permanently)
        message = wxString::Format(count == 1 ? _("Permanently delete %s?\nIt cannot be recovered.")
                                              : _("Permanently delete %s?\nThey cannot be recovered."),
                                   subject);
    else
        message = wxString::Format(named ? _("Move %s\nto the Trash?") : _("Move %s to the Trash?"), subject);
    // Moving to the Trash can be undone; a permanent deletion cannot, so there Enter keeps the files.
    CQuestionDlg dialog(DialogParent(), permanently ? wxART_WARNING : wxART_QUESTION, message,
                        {Button(wxID_YES), Button(wxID_YESTOALL), Button(wxID_NO), Button(wxID_CANCEL)},
                        permanently ? wxID_NO : wxID_YES, wxID_CANCEL);
    return ConfirmAnswerOf(Ask(
        dialog, m_pRequest && !m_pRequest->items.empty() ? m_pRequest->items.front().source : std::string()));
}

ConfirmAnswer FileOperationDialogs::ConfirmPermanent(const std::string& path, bool replacing) {
    const wxString message =
        wxString::Format(
            _("The file\n%s\ncannot be moved to the Trash: its disk has none, or the Trash cannot be "
              "used (no home folder, no room or no permission)."),
            ShownText(path)) +
        "\n" +
        (replacing ? _("Replace it and delete the old file permanently?") : _("Delete it permanently?"));
    return m_answers.Permanent([&] { return AskConfirm(wxART_WARNING, message, wxID_NO, path); });
}

ConfirmAnswer FileOperationDialogs::ConfirmWithoutFlush(const std::string& folder) {
    const wxString message =
        wxString::Format(
            _("The server of\n%s\ncannot make the copies durable (it does not offer fsync): a copy "
              "may be lost if the server stops soon after, and the file it replaced is then only "
              "in the Trash."),
            ShownText(folder)) +
        "\n" + _("Copy there anyway?");
    return m_answers.WithoutFlush([&] { return AskConfirm(wxART_WARNING, message, wxID_NO, folder); });
}

void FileOperationDialogs::ReportNewerDestination(const std::string& destination, const FileStamp& existing,
                                                  const FileStamp& incoming) {
    CQuestionDlg dialog(
        DialogParent(), wxART_WARNING,
        wxString::Format(_("The file\n%s\nwas kept: it changed after the comparison and is now "
                           "newer than the copy that would have replaced it."),
                         ShownText(destination)),
        {Button(wxID_OK)}, wxID_OK, wxID_OK,
        {{_("Kept file:"), StampText(existing)}, {_("Not copied:"), StampText(incoming)}});
    Ask(dialog, destination);
}

ErrorAnswer FileOperationDialogs::ReportError(const std::string& path, const std::string& reason,
                                              int recurring) {
    return m_answers.Error(recurring, [&] { return AskError(path, reason, recurring != 0); });
}

ErrorAnswer FileOperationDialogs::AskError(const std::string& path, const std::string& reason, bool recurs) {
    wxString message =
        wxString::Format(_("There was a problem with\n%s"), ShownText(path)) + "\n\n" + ShownText(reason);
    std::vector<QuestionButton> buttons{Button(wxID_RETRY), Button(wxID_IGNORE), Button(wxID_CANCEL)};
    if (recurs) {
        message += "\n\n" + _("Skip All skips this file and every further one that meets the same problem, "
                              "without asking again.");
        buttons.insert(buttons.begin() + 2, Button(kSkipAllId));
    }
    CQuestionDlg dialog(DialogParent(), wxART_ERROR, message, buttons, wxID_RETRY, wxID_CANCEL);
    switch (Ask(dialog, path)) {
    case wxID_RETRY:
        return ErrorAnswer::Retry;
    case wxID_IGNORE:
        return ErrorAnswer::Skip;
    case FileOperationDialogs::kSkipAllId:
        return ErrorAnswer::SkipAll;
    default:
        return ErrorAnswer::Cancel;
    }
}

void FileOperationDialogs::ReportLostAttributes(const std::vector<std::string>& destinations, LostOn where) {
    if (m_bCollectLost) {
        std::vector<std::string>& lost = m_lost[where == LostOn::Server ? 1 : 0];
        lost.insert(lost.end(), destinations.begin(), destinations.end());
        return;
    }
    wxString message =
        (where == LostOn::Server
             ? wxPLURAL(
                   "The server keeps last-write times in whole seconds from 1970 to 2106 and no extended "
                   "attributes or access control lists, so this file was copied without what the server "
                   "cannot keep:",
                   "The server keeps last-write times in whole seconds from 1970 to 2106 and no extended "
                   "attributes or access control lists, so these files were copied without what the "
                   "server cannot keep:",
                   destinations.size())
             : wxPLURAL("The destination's file system does not support extended attributes or access "
                        "control lists, so this file was copied without them:",
                        "The destination's file system does not support extended attributes or access "
                        "control lists, so these files were copied without them:",
                        destinations.size())) +
        "\n";
    for (std::size_t i = 0; i < destinations.size() && i < kMostNamed; ++i)
        message += "\n" + ShownText(destinations[i]);
    if (destinations.size() > kMostNamed)
        message += "\n" + wxString::Format(_("and %zu more"), destinations.size() - kMostNamed);
    ShowProgramMessage(message, DialogParent());
}

void FileOperationDialogs::TellLostAttributes() {
    m_bCollectLost = false;
    for (LostOn where : {LostOn::FileSystem, LostOn::Server}) {
        std::vector<std::string> lost;
        lost.swap(m_lost[where == LostOn::Server ? 1 : 0]);
        if (!lost.empty())
            ReportLostAttributes(lost, where);
    }
}
