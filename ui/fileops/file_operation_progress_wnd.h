#pragma once

#include "core/fileops/file_operation.h"

#include <wx/dialog.h>

class wxGauge;
class wxStaticText;
class wxButton;

// The progress window of one copy or delete request: the file being worked on, files and bytes done of
// the total, a gauge and Cancel. It is modeless; Cancel, Escape and the close box only ask the request to
// stop, which it does at its next progress report.
class CFileOperationProgressWnd : public wxDialog {
public:
    CFileOperationProgressWnd(wxWindow* parent, int operation);

    void ShowProgress(const FileOperationProgress& progress);
    bool CancelRequested() const { return m_bCancelRequested; }

    // The texts shown now, for tests.
    wxString FileText() const;
    wxString CountText() const;
    wxString BytesText() const;
    wxButton* CancelButton() const { return m_pCancel; }

private:
    void OnCancel(wxCommandEvent& event);
    void RequestCancel();

    wxStaticText* m_pFileName;
    wxStaticText* m_pFolder;
    wxStaticText* m_pCount;
    wxStaticText* m_pBytes;
    wxGauge* m_pGauge;
    wxButton* m_pCancel;
    bool m_bCancelRequested = false;
};

// "1.5 KB" and the like, for a number of bytes.
wxString SizeText(std::uint64_t bytes);
