#include "core/shell/command_ids.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/shell/about_dialog.h"
#include "ui/shell/main_frame.h"

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/testing.h>

// The About box as the test sees it: what it shows, then closed with OK.
template <> class wxExpectModal<CAboutDlg> : public wxExpectModalBase<CAboutDlg> {
public:
    explicit wxExpectModal(int* shown) : m_shown(shown) {}

protected:
    int OnInvoked(CAboutDlg* dialog) const override {
        ++*m_shown;
        EXPECT_EQ(dialog->GetTitle(), "About Quendril");
        wxStaticBitmap* icon = nullptr;
        wxStaticText* text = nullptr;
        wxButton* ok = nullptr;
        for (wxWindow* child : dialog->GetChildren()) {
            icon = icon ? icon : wxDynamicCast(child, wxStaticBitmap);
            text = text ? text : wxDynamicCast(child, wxStaticText);
            ok = ok ? ok : wxDynamicCast(child, wxButton);
        }
        EXPECT_TRUE(icon && icon->GetBitmap().IsOk() && icon->GetBitmap().GetLogicalSize() == wxSize(32, 32));
        EXPECT_TRUE(text && text->GetLabel() == "Quendril Version 1.1 - Interim Release");
        EXPECT_TRUE(ok && ok->GetId() == wxID_OK && ok->GetLabel() == "OK" && dialog->GetDefaultItem() == ok);
        return wxID_OK;
    }

private:
    int* m_shown;
};

TEST(AboutBox, TheMenuAndTheToolbarButtonShowTheSameModalBox) {
    int shown = 0;
    wxTEST_DIALOG(SendCommand(ID_APP_ABOUT), wxExpectModal<CAboutDlg>(&shown));
    wxAuiToolBar& toolbar = *MainFrame().m_wndToolBar;
    wxCommandEvent button(wxEVT_TOOL, ID_APP_ABOUT);
    button.SetEventObject(&toolbar);
    wxTEST_DIALOG(toolbar.ProcessWindowEvent(button), wxExpectModal<CAboutDlg>(&shown));
    EXPECT_EQ(shown, 2);
}
