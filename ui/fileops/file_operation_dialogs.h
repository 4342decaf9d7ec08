#pragma once

#include "core/fileops/file_operation.h"

#include <chrono>
#include <memory>
#include <wx/artprov.h>
#include <wx/weakref.h>

class CFileOperationProgressWnd;
class CQuestionDlg;
class wxWindow;
class wxWindowDisabler;

// The window face of one copy or delete request: a progress window once the request has been at work for
// about half a second, and a dialog for each question. While the progress window is up the program's
// other windows are disabled, so no command starts during the request, and each progress report keeps the
// program responsive. The progress window closes when this object goes away at the end of the request.
class FileOperationDialogs : public FileOperationPrompts {
public:
    explicit FileOperationDialogs(wxWindow* parent, int operation = FO_COPY);
    ~FileOperationDialogs() override;
    FileOperationDialogs(const FileOperationDialogs&) = delete;
    FileOperationDialogs& operator=(const FileOperationDialogs&) = delete;

    bool Progress(const FileOperationProgress& progress) override;
    ConfirmAnswer ConfirmReplace(const std::string& destination, const FileStamp& existing,
                                 const FileStamp& incoming) override;
    ConfirmAnswer ConfirmNewFolder(const std::string& folder) override;
    bool ConfirmDelete(std::size_t count, bool permanently) override;
    ConfirmAnswer ConfirmPermanent(const std::string& path, bool replacing) override;
    void ReportNewerDestination(const std::string& destination, const FileStamp& existing,
                                const FileStamp& incoming) override;
    ErrorAnswer ReportError(const std::string& path, const std::string& reason, bool recurs) override;
    // One program message naming the files (the first ten, and how many more).
    void ReportLostAttributes(const std::vector<std::string>& destinations) override;

    // The progress window while it is up, else nullptr.
    CFileOperationProgressWnd* ProgressWindow() const;

    // The identifier of the error question's Skip All button.
    static constexpr int kSkipAllId = wxID_HIGHEST + 1;

    // How long a request works before its progress window comes up.
    static constexpr std::chrono::milliseconds kProgressDelay{500};

private:
    using Clock = std::chrono::steady_clock;

    // Shows a question over the progress window (or the parent) and answers the button chosen. The time
    // the user takes to answer does not count towards the progress window's delay.
    int Ask(CQuestionDlg& dialog);
    ConfirmAnswer AskConfirm(const wxArtID& icon, const wxString& message, int defaultId);
    wxWindow* DialogParent() const;
    wxString StampText(const FileStamp& stamp) const;

    wxWeakRef<wxWindow> m_pParent;
    int m_nOperation;
    bool m_bLongDates;
    Clock::time_point m_started;
    Clock::time_point m_lastShown;
    wxWeakRef<CFileOperationProgressWnd> m_pProgressWnd;
    wxWeakRef<wxWindow> m_pFocusBefore;
    std::unique_ptr<wxWindowDisabler> m_pDisabler;
};
