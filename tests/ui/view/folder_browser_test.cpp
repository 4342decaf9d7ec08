#include "core/shell/command_ids.h"
#include "core/view/view_controls.h"
#include "tests/support/temporary_folder.h"
#include "tests/ui/support/gui_test_support.h"
#include "tests/ui/support/modal_answer.h"
#include "ui/settings/history_combo.h"
#include "ui/shell/main_frame.h"
#include "ui/view/ellipsis_button.h"
#include "ui/view/folder_browser.h"
#include "ui/view/header_view.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dirctrl.h>
#include <wx/filename.h>
#include <wx/testing.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

namespace {

// A folder with the sub-folders "one" and "two", removed afterwards.
class FolderBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = std::filesystem::canonical(m_folder.Path());
        std::filesystem::create_directory(m_root / "one");
        std::filesystem::create_directory(m_root / "two");
    }

    wxString Folder(const char* name = nullptr) const {
        return wxString::FromUTF8((name ? m_root / name : m_root).string());
    }

    TemporaryFolder m_folder{"quendril-browse"};
    std::filesystem::path m_root;
};

// The same folders, for tests that press keys through the X server.
using FolderBrowserKeys = FolderBrowser;

void ClickBrowseButton(int id) {
    EllipsisButton* button =
        id == IDC_BROWSE_SOURCE ? MainView().BrowseSourceButton() : MainView().BrowseTargetButton();
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

struct BrowseButton {
    int id;
    CHistoryCombo* box;
    const char* title;
};

std::vector<BrowseButton> BrowseButtons() {
    return {{IDC_BROWSE_SOURCE, MainView().SourceBox(), "Select Source Path"},
            {IDC_BROWSE_TARGET, MainView().TargetBox(), "Select Target Path"}};
}

} // namespace

TEST_F(FolderBrowser, OpensOnTheBoxsFolderUnderItsTitleAndOkReturnsIt) {
    for (const BrowseButton& button : BrowseButtons()) {
        button.box->SetValue(Folder());
        const unsigned entries = button.box->GetCount();
        wxTEST_DIALOG(ClickBrowseButton(button.id), Answer<CBrowseFolderWnd>([&](CBrowseFolderWnd& dialog) {
                          EXPECT_EQ(dialog.GetTitle(), button.title);
                          EXPECT_EQ(dialog.Tree()->GetPath(), Folder());
                          return wxID_OK;
                      }));
        EXPECT_EQ(button.box->GetValue(), Folder()) << button.title;
        EXPECT_EQ(button.box->GetCount(), entries) << "choosing a folder adds nothing to the history";
    }
}

TEST_F(FolderBrowser, TheChosenFolderReplacesTheTextAndCancelLeavesIt) {
    for (const BrowseButton& button : BrowseButtons()) {
        button.box->SetValue(Folder());
        wxTEST_DIALOG(ClickBrowseButton(button.id), Answer<CBrowseFolderWnd>([&](CBrowseFolderWnd& dialog) {
                          dialog.Tree()->SetPath(Folder("one"));
                          return wxID_CANCEL;
                      }));
        EXPECT_EQ(button.box->GetValue(), Folder()) << button.title;
        wxTEST_DIALOG(ClickBrowseButton(button.id), Answer<CBrowseFolderWnd>([&](CBrowseFolderWnd& dialog) {
                          dialog.Tree()->SetPath(Folder("one"));
                          return wxID_OK;
                      }));
        EXPECT_EQ(button.box->GetValue(), Folder("one")) << button.title;
    }
}

TEST_F(FolderBrowser, ADoubleClickOnAFolderChoosesItAtOnce) {
    CHistoryCombo& box = *MainView().SourceBox();
    box.SetValue(Folder());
    wxTEST_DIALOG(ClickBrowseButton(IDC_BROWSE_SOURCE),
                  Answer<CBrowseFolderWnd>([&](CBrowseFolderWnd& dialog) {
                      wxTreeCtrl& tree = *dialog.Tree()->GetTreeCtrl();
                      dialog.Tree()->SetPath(Folder("two"));
                      const wxTreeItemId two = tree.GetSelection();
                      dialog.Tree()->SetPath(Folder("one"));
                      // The tree's activation, as a double-click or Enter on "two" gives it.
                      wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, &tree, two);
                      tree.ProcessWindowEvent(activated);
                      return dialog.GetReturnCode();
                  }));
    EXPECT_EQ(box.GetValue(), Folder("two"));
}

TEST_F(FolderBrowser, AnEmptyOrMissingFolderOpensOnTheHomeFolder) {
    CHistoryCombo& box = *MainView().TargetBox();
    for (const wxString& text : {wxString(), Folder("missing")}) {
        box.SetValue(text);
        wxTEST_DIALOG(ClickBrowseButton(IDC_BROWSE_TARGET),
                      Answer<CBrowseFolderWnd>([&](CBrowseFolderWnd& dialog) {
                          EXPECT_EQ(dialog.Tree()->GetPath(), wxFileName::GetHomeDir()) << text;
                          return wxID_CANCEL;
                      }));
        EXPECT_EQ(box.GetValue(), text);
    }
}

TEST_F(FolderBrowser, CtrlOShowsABrowserTitledTitleWhoseChoiceChangesNothing) {
    CHeaderView& view = MainView();
    view.SourceBox()->SetValue("/source");
    view.TargetBox()->SetValue("/target");
    wxTEST_DIALOG(SendCommand(ID_FILE_OPEN), Answer<CBrowseFolderWnd>([&](CBrowseFolderWnd& dialog) {
                      EXPECT_EQ(dialog.GetTitle(), "Title");
                      dialog.Tree()->SetPath(Folder("one"));
                      return wxID_OK;
                  }));
    EXPECT_EQ(view.SourceBox()->GetValue(), "/source");
    EXPECT_EQ(view.TargetBox()->GetValue(), "/target");
}

namespace {

CBrowseFolderWnd* ShownBrowser() {
    return ShownWindow<CBrowseFolderWnd>();
}

// Picks a folder with keys alone: once the picker is on screen, look runs, then the keys are pressed.
bool BrowseWithKeys(const wxString& start, std::initializer_list<int> keys,
                    const std::function<void(CBrowseFolderWnd&)>& look, wxString& chosen) {
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(RunEventsUntil([] { return ShownBrowser() != nullptr; }));
        CBrowseFolderWnd& browser = *ShownBrowser();
        wxUIActionSimulator simulator;
        // Without a window manager the keyboard goes to the window under the pointer.
        simulator.MouseMove(browser.GetScreenRect().GetTopLeft() + wxPoint(4, 4));
        RunEventsFor(std::chrono::milliseconds(100));
        look(browser);
        for (int key : keys) {
            simulator.Char(key);
            RunEventsFor(std::chrono::milliseconds(100));
        }
        if (!RunEventsUntil([] { return ShownBrowser() == nullptr; }, std::chrono::milliseconds(1000))) {
            ADD_FAILURE() << "the keys left the picker open";
            browser.EndModal(wxID_CANCEL);
        }
    });
    return BrowseForFolder(&MainFrame(), start, "Keys", chosen);
}

} // namespace

// The picker opens with the focus on the start folder in its tree: Down moves to the folder below it,
// Enter chooses, Escape cancels.
TEST_F(FolderBrowserKeys, StartOnTheFolderInTheTreeArrowsMoveEnterChoosesEscapeCancels) {
    wxString chosen;
    wxString below;
    EXPECT_TRUE(BrowseWithKeys(
        Folder(), {WXK_DOWN, WXK_RETURN},
        [&](CBrowseFolderWnd& browser) {
            wxTreeCtrl& tree = *browser.Tree()->GetTreeCtrl();
            EXPECT_EQ(wxWindow::FindFocus(), &tree) << "the focus is on the tree";
            EXPECT_EQ(browser.Tree()->GetPath(), Folder()) << "on the start folder";
            below = browser.Tree()->GetPath(tree.GetNextVisible(tree.GetSelection()));
        },
        chosen));
    EXPECT_EQ(chosen, below);
    EXPECT_EQ(chosen, Folder("one")) << "the start folder is open, its first sub-folder below it";

    chosen = "unchanged";
    EXPECT_FALSE(BrowseWithKeys(
        Folder(), {WXK_DOWN, WXK_ESCAPE}, [](CBrowseFolderWnd&) {}, chosen));
    EXPECT_EQ(chosen, "unchanged");
}

// Tab goes round the picker's controls and back into the tree, Shift+Tab the other way round.
TEST_F(FolderBrowserKeys, TabGoesRoundTheButtonsAndBackIntoTheTree) {
    for (const int modifiers : {int(wxMOD_NONE), int(wxMOD_SHIFT)}) {
        std::vector<wxWindow*> visited;
        wxTreeCtrl* tree = nullptr;
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(RunEventsUntil([] { return ShownBrowser() != nullptr; }));
            CBrowseFolderWnd& browser = *ShownBrowser();
            tree = browser.Tree()->GetTreeCtrl();
            wxUIActionSimulator simulator;
            simulator.MouseMove(browser.GetScreenRect().GetTopLeft() + wxPoint(4, 4));
            RunEventsFor(std::chrono::milliseconds(100));
            for (int press = 0; press < 4; ++press) {
                simulator.Char(WXK_TAB, modifiers);
                RunEventsFor(std::chrono::milliseconds(100));
                visited.push_back(wxWindow::FindFocus());
            }
            browser.EndModal(wxID_CANCEL);
        });
        wxString chosen;
        BrowseForFolder(&MainFrame(), Folder(), "Keys", chosen);
        ASSERT_EQ(visited.size(), 4u);
        EXPECT_NE(visited[0], tree) << "Tab left the tree";
        EXPECT_NE(std::find(visited.begin(), visited.end(), tree), visited.end())
            << (modifiers ? "Shift+Tab" : "Tab") << " never came back into the tree";
    }
}
