#include "platform/file_operation_dialogs.h"

#include "platform/date_text.h"
#include "platform/file_operation_progress_wnd.h"
#include "platform/file_time.h"
#include "platform/question_dialog.h"
#include "settings/settings_layout.h"
#include "view/message_pump.h"
#include "view/shown_text.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/utils.h>

namespace {

// How often the progress window's texts change at most; each change lays the window out again.
constexpr std::chrono::milliseconds kShowInterval{100};

const QuestionButton kYes{wxID_YES, "&Yes"};
const QuestionButton kYesToAll{wxID_YESTOALL, "Yes to &All"};
const QuestionButton kNo{wxID_NO, "&No"};
const QuestionButton kCancel{wxID_CANCEL, "Cancel"};

ConfirmAnswer ConfirmAnswerOf(int id) {
    switch (id) {
    case wxID_YES:
        return ConfirmAnswer::Yes;
    case wxID_YESTOALL:
        return ConfirmAnswer::YesToAll;
    case wxID_NO:
        return ConfirmAnswer::No;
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
}

void FileOperationDialogs::EndRequest() {
    if (m_pRequest)
        m_nFilesBefore += m_pRequest->items.size();
    m_nBytesBefore += m_nRequestBytes;
    m_pRequest = nullptr;
    m_nRequestBytes = 0;
}

bool FileOperationDialogs::CancelRequested() const {
    return m_pProgressWnd && m_pProgressWnd->CancelRequested();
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
    m_nRequestBytes = requestProgress.bytesTotal;
    const FileOperationProgress progress = CommandProgress(requestProgress);
    const Clock::time_point now = Clock::now();
    if (!m_pProgressWnd) {
        // A quick request never shows a window, and until one shows nothing else may run.
        if (now - m_started < kProgressDelay)
            return true;
        m_pFocusBefore = wxWindow::FindFocus();
        m_pProgressWnd = new CFileOperationProgressWnd(m_pParent.get(), m_nOperation);
        m_pProgressWnd->ShowProgress(progress, now - m_started);
        m_pProgressWnd->Show();
        // The keys go to the progress window now: Escape and Space cancel.
        m_pProgressWnd->CancelButton()->SetFocus();
        m_pDisabler = std::make_unique<wxWindowDisabler>(m_pProgressWnd.get());
        m_lastShown = now;
    } else if (now - m_lastShown >= kShowInterval) {
        m_pProgressWnd->ShowProgress(progress, now - m_started);
        m_lastShown = now;
    }
    PumpMessages();
    return m_pProgressWnd && !m_pProgressWnd->CancelRequested();
}

int FileOperationDialogs::Ask(CQuestionDlg& dialog) {
    const Clock::time_point asked = Clock::now();
    const int answer = dialog.ShowModal();
    m_started += Clock::now() - asked;
    return answer;
}

ConfirmAnswer FileOperationDialogs::AskConfirm(const wxArtID& icon, const wxString& message, int defaultId) {
    CQuestionDlg dialog(DialogParent(), icon, message, {kYes, kYesToAll, kNo, kCancel}, defaultId,
                        wxID_CANCEL);
    return ConfirmAnswerOf(Ask(dialog));
}

wxString FileOperationDialogs::StampText(const FileStamp& stamp) const {
    FileTimeConverter times;
    wxString size = SizeText(stamp.size);
    if (stamp.size >= 1024)
        size += wxString::Format(" (%llu bytes)", (unsigned long long)stamp.size);
    return wxString::FromUTF8(FormatFileTime(times.ValueOf(stamp.time), m_bLongDates)) + "    " + size;
}

ConfirmAnswer FileOperationDialogs::ConfirmReplace(const std::string& destination, const FileStamp& existing,
                                                   const FileStamp& incoming) {
    // Replacing cannot be undone from here, so Enter keeps the file. A file without write permission was
    // most likely made so to keep it as it is.
    wxString message = "Replace the file\n" + ShownText(destination) + "\nwith the new copy?";
    if (existing.readOnly)
        message += "\n\nThe existing file is read-only.";
    CQuestionDlg dialog(DialogParent(), existing.readOnly ? wxART_WARNING : wxART_QUESTION, message,
                        {kYes, kYesToAll, kNo, kCancel}, wxID_NO, wxID_CANCEL,
                        {{"Existing file:", StampText(existing)}, {"New copy:", StampText(incoming)}});
    return ConfirmAnswerOf(Ask(dialog));
}

ConfirmAnswer FileOperationDialogs::ConfirmNewFolder(const std::string& folder) {
    return AskConfirm(wxART_QUESTION, "The folder\n" + ShownText(folder) + "\ndoes not exist. Create it?",
                      wxID_YES);
}

bool FileOperationDialogs::ConfirmDelete(std::size_t count, bool permanently) {
    // The request's files by name: the one file, or the folder that holds them all with their number; a
    // name stands on a line of its own.
    wxString subject = wxString::Format("%zu item%s", count, count == 1 ? "" : "s");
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
            subject = "the file\n" + ShownText(first);
            named = true;
        } else if (oneFolder) {
            subject = wxString::Format("the %zu files in\n", count) +
                      ShownText(folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder);
            named = true;
        }
    }
    const wxString message = permanently
                                 ? "Permanently delete " + subject + "?\n" +
                                       (count == 1 ? "It cannot be recovered." : "They cannot be recovered.")
                                 : "Move " + subject + (named ? "\n" : " ") + "to the Trash?";
    // Moving to the Trash can be undone; a permanent deletion cannot, so there Enter keeps the files.
    CQuestionDlg dialog(DialogParent(), permanently ? wxART_WARNING : wxART_QUESTION, message, {kYes, kNo},
                        permanently ? wxID_NO : wxID_YES, wxID_NO);
    return Ask(dialog) == wxID_YES;
}

ConfirmAnswer FileOperationDialogs::ConfirmPermanent(const std::string& path, bool replacing) {
    const wxString message =
        "The file\n" + ShownText(path) +
        "\ncannot be moved to the Trash: its disk has none, or the Trash cannot be used "
        "(no home folder, no room or no permission).\n" +
        (replacing ? "Replace it and delete the old file permanently?" : "Delete it permanently?");
    return AskConfirm(wxART_WARNING, message, wxID_NO);
}

void FileOperationDialogs::ReportNewerDestination(const std::string& destination, const FileStamp& existing,
                                                  const FileStamp& incoming) {
    CQuestionDlg dialog(DialogParent(), wxART_WARNING,
                        "The file\n" + ShownText(destination) +
                            "\nwas kept: it changed after the comparison and is now newer than the copy "
                            "that would have replaced it.",
                        {{wxID_OK, "OK"}}, wxID_OK, wxID_OK,
                        {{"Kept file:", StampText(existing)}, {"Not copied:", StampText(incoming)}});
    Ask(dialog);
}

ErrorAnswer FileOperationDialogs::ReportError(const std::string& path, const std::string& reason,
                                              bool recurs) {
    wxString message = "There was a problem with\n" + ShownText(path) + "\n\n" + ShownText(reason);
    std::vector<QuestionButton> buttons{{wxID_RETRY, "&Retry"}, {wxID_IGNORE, "&Skip"}, kCancel};
    if (recurs) {
        message += "\n\nSkip All skips this file and every further one that meets the same problem, without "
                   "asking again.";
        buttons.insert(buttons.begin() + 2, {kSkipAllId, "Skip &All"});
    }
    CQuestionDlg dialog(DialogParent(), wxART_ERROR, message, buttons, wxID_RETRY, wxID_CANCEL);
    switch (Ask(dialog)) {
    case wxID_RETRY:
        return ErrorAnswer::Retry;
    case wxID_IGNORE:
        return ErrorAnswer::Skip;
    case kSkipAllId:
        return ErrorAnswer::SkipAll;
    default:
        return ErrorAnswer::Cancel;
    }
}
