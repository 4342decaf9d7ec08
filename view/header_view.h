#pragma once

#include <cstdint>
#include <wx/docview.h>

class CFileListCtrl;
class CHistoryCombo;
class EllipsisButton;
class wxCheckBox;
class wxFont;
class wxImageList;
class wxStaticText;
class HeaderViewWindow;

// The one view of the main window: the Source, Target and File-type boxes with their captions, the two
// "..." buttons, "Recurse sub-folders", the two status lines and the file list. It holds the flags that
// enable and disable the comparison commands.
class CHeaderView : public wxView {
public:
    CHeaderView();

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    // The caption never shows a document name.
    void OnChangeFilename() override {}
    void OnDraw(wxDC* dc) override;

    // Whether the view answers the command (for toolbar buttons without a state rule).
    static bool AnswersCommand(int id);

    // Places every control for the window's client size.
    void LayOutControls();

    CFileListCtrl* m_pFileList = nullptr;
    wxImageList* m_pStateImages = nullptr;
    CHistoryCombo* m_pSourceBox = nullptr;
    CHistoryCombo* m_pTargetBox = nullptr;
    CHistoryCombo* m_pFileTypesBox = nullptr;
    std::int32_t m_bCanCompare = 1;
    std::int32_t m_bCanStop = 0;
    std::int32_t m_bCanSynchronize = 0;
    std::int32_t m_bComparing = 0;
    std::int32_t m_bCanTagAll = 1;
    std::int32_t m_bCanUntagAll = 1;
    EllipsisButton* m_pBrowseSourceButton = nullptr;
    EllipsisButton* m_pBrowseTargetButton = nullptr;
    wxCheckBox* m_pRecurseCheck = nullptr;
    wxStaticText* m_pSourceStatus = nullptr;
    wxStaticText* m_pTargetStatus = nullptr;

    HeaderViewWindow* Window() const { return m_pWindow; }

private:
    void CreateControls();
    void OnBrowse(wxCommandEvent& event);
    void OnUpdateCompare(wxUpdateUIEvent& event);
    void OnUpdateStop(wxUpdateUIEvent& event);
    void OnUpdateSynchronize(wxUpdateUIEvent& event);
    void OnUpdatePrint(wxUpdateUIEvent& event);
    void OnFileSave(wxCommandEvent& event);

    HeaderViewWindow* m_pWindow = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CHeaderView);
};
