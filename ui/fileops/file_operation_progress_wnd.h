#pragma once

#include "core/fileops/file_operation.h"

#include <chrono>
#include <functional>
#include <wx/dialog.h>

class wxGauge;
class wxStaticText;
class wxButton;

// The progress window of a copy or delete command: the file being worked on, files and bytes done of the
// total, a gauge, the time left and Cancel. It is modeless; Cancel, Escape and the close box only ask the
// request to stop, which it does at its next progress report. While a question of the command is open the
// window stays answerable, so that Cancel there ends the command too.
class CFileOperationProgressWnd : public wxDialog {
public:
    CFileOperationProgressWnd(wxWindow* parent, int operation);

    // elapsed: how long the work has taken so far, the time spent answering questions left out.
    void
    ShowProgress(const FileOperationProgress& progress,
                 std::chrono::steady_clock::duration elapsed = std::chrono::steady_clock::duration::zero());
    // The file being worked on or asked about, shown at once.
    void ShowFile(const std::string& path);
    bool CancelRequested() const { return m_bCancelRequested; }
    // Asks the request to stop, as the Cancel button does.
    void RequestCancel();
    // Called once, when the user asks to cancel.
    void SetCancelHandler(std::function<void()> handler) { m_onCancel = std::move(handler); }
    // While answerable, a modal question leaves the window enabled.
    void SetAnswerable(bool answerable) { m_answerable = answerable; }
    bool Enable(bool enable = true) override;

    // The texts shown now, for tests.
    wxString FileText() const;
    wxString CountText() const;
    wxString BytesText() const;
    wxString RemainingText() const;
    wxButton* CancelButton() const { return m_pCancel; }

private:
    void OnCancel(wxCommandEvent& event);

    wxStaticText* m_pFileName;
    wxStaticText* m_pFolder;
    wxStaticText* m_pCount;
    wxStaticText* m_pBytes;
    wxStaticText* m_pRemaining;
    wxGauge* m_pGauge;
    wxButton* m_pCancel;
    bool m_bCancelRequested = false;
    bool m_answerable = false;
    std::function<void()> m_onCancel;
};

// "1.5 KB" and the like, for a number of bytes.
wxString SizeText(std::uint64_t bytes);

// "About 5 seconds left" and the like, for the work still to do at the rate so far: empty until a second
// of work and some of it done give a rate to go by.
wxString TimeLeftText(std::chrono::steady_clock::duration elapsed, double fractionDone);
