#pragma once

#include "core/fileops/command_answers.h"
#include "core/fileops/file_operation.h"

#include <chrono>
#include <memory>
#include <wx/artprov.h>
#include <wx/weakref.h>

class CFileOperationProgressWnd;
class CQuestionDlg;
class wxWindow;
class wxWindowDisabler;

// The window face of a command's copy or delete requests (or of a single request): a progress window once
// the command has been at work for about half a second, and a dialog for each question. The window shows
// the command's files and bytes done of its totals, whichever request is running. While it is up the
// program's other windows are disabled, so no command starts meanwhile, and each progress report keeps
// the program responsive and repainted. The progress window closes when this object goes away. The answers
// given for all, and a Cancel, hold for as long as the object lives (CommandAnswers).
class FileOperationDialogs : public FileOperationPrompts {
public:
    // Totals of zero: the progress shown is that of each request on its own.
    explicit FileOperationDialogs(wxWindow* parent, int operation = FO_COPY,
                                  const FileOperationTotals& totals = {});
    ~FileOperationDialogs() override;
    FileOperationDialogs(const FileOperationDialogs&) = delete;
    FileOperationDialogs& operator=(const FileOperationDialogs&) = delete;

    bool Progress(const FileOperationProgress& progress) override;
    ConfirmAnswer ConfirmReplace(const std::string& destination, const FileStamp& existing,
                                 const FileStamp& incoming) override;
    ConfirmAnswer ConfirmNewFolder(const std::string& folder) override;
    bool ConfirmDelete(std::size_t count, bool permanently) override;
    ConfirmAnswer ConfirmPermanent(const std::string& path, bool replacing) override;
    ConfirmAnswer ConfirmWithoutFlush(const std::string& folder) override;
    void ReportNewerDestination(const std::string& destination, const FileStamp& existing,
                                const FileStamp& incoming) override;
    ErrorAnswer ReportError(const std::string& path, const std::string& reason, int recurring) override;
    // One program message naming the files (the first ten, and how many more); while the reports are
    // collected, they are kept for TellLostAttributes instead.
    void ReportLostAttributes(const std::vector<std::string>& destinations, LostOn where) override;
    // Within a command, what its requests copied without some attributes is told once, at its end, not
    // once per request: a Synchronize to a server would tell it for every folder.
    void CollectLostAttributes() { m_bCollectLost = true; }
    // One message for each place of loss the collected reports name; later reports are told at once.
    void TellLostAttributes();

    // The request being carried out: its progress adds to that of the requests before it, and the delete
    // question names its files.
    void BeginRequest(const FileOperationRequest& request);
    void EndRequest();
    // The user asked to cancel the command (in the progress window, through RequestCancel, or by
    // cancelling a question).
    bool CancelRequested() const;
    // Cancels the command as the progress window's Cancel does; an open question is answered Cancel.
    void RequestCancel();
    // Asks whether to cancel the command (the main window is being closed), over whatever is open; true
    // when the user chose to, and the command is then cancelled.
    bool ConfirmCancel();

    // The progress window while it is up, else nullptr.
    CFileOperationProgressWnd* ProgressWindow() const;

    // The identifier of the error question's Skip All button.
    static constexpr int kSkipAllId = wxID_HIGHEST + 1;
    // The identifier of the replace question's No to All button.
    static constexpr int kNoToAllId = wxID_HIGHEST + 2;

    // How long a request works before its progress window comes up.
    static constexpr std::chrono::milliseconds kProgressDelay{500};

private:
    using Clock = std::chrono::steady_clock;

    // Shows a question about path over the progress window (or the parent) and answers the button chosen.
    // The progress window names path and stays answerable meanwhile: its Cancel answers Cancel. The time
    // the user takes to answer counts neither towards the progress window's delay nor as time worked.
    int Ask(CQuestionDlg& dialog, const std::string& path);
    bool ReportProgress(const FileOperationProgress& progress);
    ConfirmAnswer AskReplace(const std::string& destination, const FileStamp& existing,
                             const FileStamp& incoming);
    ConfirmAnswer AskDelete(std::size_t count, bool permanently);
    ErrorAnswer AskError(const std::string& path, const std::string& reason, bool recurs);
    ConfirmAnswer AskConfirm(const wxArtID& icon, const wxString& message, int defaultId,
                             const std::string& path);
    // The time spent working on requests so far, questions left out.
    Clock::duration TimeWorked(Clock::time_point now) const;
    wxWindow* DialogParent() const;
    wxString StampText(const FileStamp& stamp) const;

    // The progress of the command: the request's progress added to the requests done before it.
    FileOperationProgress CommandProgress(const FileOperationProgress& request) const;

    wxWeakRef<wxWindow> m_pParent;
    int m_nOperation;
    FileOperationTotals m_totals;
    const FileOperationRequest* m_pRequest = nullptr;
    std::uint64_t m_nFilesBefore = 0;  // files of the requests done
    std::uint64_t m_nBytesBefore = 0;  // bytes of the requests done
    std::uint64_t m_nRequestBytes = 0; // the current request's bytes, as its reports give them
    bool m_bLongDates;
    Clock::time_point m_started;
    Clock::time_point m_lastShown;
    Clock::duration m_worked{};         // of the requests done
    Clock::time_point m_requestStarted; // of the request running, moved on by the time of its questions
    bool m_inRequest = false;
    bool m_cancelled = false;
    CQuestionDlg* m_asking = nullptr; // the question open
    wxWeakRef<CFileOperationProgressWnd> m_pProgressWnd;
    wxWeakRef<wxWindow> m_pFocusBefore;
    std::unique_ptr<wxWindowDisabler> m_pDisabler;
    CommandAnswers m_answers;
    bool m_bCollectLost = false;
    std::vector<std::string> m_lost[2]; // collected, by LostOn
};
