#include "core/view/view_controls.h"
#include "tests/support/test_tree.h"
#include "tests/ui/accessibility/atspi_reader.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/settings/history_combo.h"
#include "ui/shell/main_frame.h"
#include "ui/view/ellipsis_button.h"
#include "ui/view/folder_browser.h"
#include "ui/view/header_view.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dirctrl.h>
#include <wx/uiaction.h>

namespace {

CBrowseFolderWnd* ShownBrowser() {
    return ShownWindow<CBrowseFolderWnd>();
}

} // namespace

// The picker's tree reads as a tree of folder rows, the start folder the current one, and a move of the
// current folder is announced.
TEST(AccessibleFolderPicker, ItsTreeShowsTheFoldersAndAnnouncesTheCurrentOne) {
    TestTree folders;
    folders.file("pick/one/x", 1600000000);
    folders.file("pick/two/y", 1600000000);
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    std::vector<std::string> tree, events;
    std::string focus;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(RunEventsUntil([] { return ShownBrowser() != nullptr; }));
        CBrowseFolderWnd& browser = *ShownBrowser();
        RunEventsFor(std::chrono::milliseconds(200));
        tree = reader.Ask("tree");
        reader.Ask("events");
        browser.Tree()->SetPath(wxString::FromUTF8(folders.path("pick/two")));
        RunEventsFor(std::chrono::milliseconds(100));
        events = reader.Ask("events");
        browser.EndModal(wxID_CANCEL);
    });
    wxString chosen;
    EXPECT_FALSE(BrowseForFolder(&MainFrame(), wxString::FromUTF8(folders.path("pick")), "Pick", chosen));

    // Whether the window has the keyboard is the X server's affair while other tests' windows are open, so
    // the focus itself is left to the tests that press keys.
    ASSERT_NE(FindLine(tree, "tree | Folders | "), "") << "the picker's tree is on the bus";
    const std::string start = FindLine(tree, "tree item | pick | ");
    EXPECT_NE(Fields(start)[2].find("selected"), std::string::npos) << start;
    EXPECT_NE(Fields(start)[2].find("expanded"), std::string::npos) << start;
    EXPECT_NE(FindLine(tree, "tree item | one | "), "");
    EXPECT_NE(FindLine(tree, "tree item | two | "), "");
    EXPECT_TRUE(FindLine(events, "object:active-descendant-changed | ")
                    .ends_with("| tree | Folders | tree item | two"))
        << FindLine(events, "object:active-descendant-changed | ");
}

// With keys alone: Left and Right fold and unfold the current folder and say so, Tab round the buttons
// comes back to the current folder, and once Enter has chosen a folder the keyboard is back on the box,
// which a screen reader reads with its new path.
TEST(AccessibleFolderPickerKeys, FoldingIsAnnouncedAndTheChoiceLandsInTheFocusedBox) {
    TestTree folders;
    folders.file("pick/one/x", 1600000000);
    folders.file("pick/two/y", 1600000000);
    const std::string pick = folders.path("pick");
    CHistoryCombo& box = *MainView().SourceBox();
    box.SetValue("/nowhere");
    // The user is on the "..." button, as after Tab to it and Space.
    MainView().BrowseSourceButton()->SetFocus();
    RunEventsFor(std::chrono::milliseconds(200));
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    std::vector<std::string> events, backInTree;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(RunEventsUntil([] { return ShownBrowser() != nullptr; }));
        CBrowseFolderWnd& browser = *ShownBrowser();
        browser.Tree()->SetPath(wxString::FromUTF8(pick));
        wxUIActionSimulator simulator;
        simulator.MouseMove(browser.GetScreenRect().GetTopLeft() + wxPoint(4, 4));
        RunEventsFor(std::chrono::milliseconds(200));
        reader.Ask("events");
        for (int key : {WXK_LEFT, WXK_RIGHT}) {
            simulator.Char(key);
            RunEventsFor(std::chrono::milliseconds(200));
        }
        events = reader.Ask("events");
        for (int press = 0; press < 3; ++press) {
            simulator.Char(WXK_TAB);
            RunEventsFor(std::chrono::milliseconds(200));
        }
        backInTree = reader.Ask("focus");
        simulator.Char(WXK_DOWN);
        RunEventsFor(std::chrono::milliseconds(200));
        simulator.Char(WXK_RETURN);
        if (!RunEventsUntil([] { return ShownBrowser() == nullptr; }, std::chrono::milliseconds(1000)))
            browser.EndModal(wxID_CANCEL);
    });
    wxCommandEvent click(wxEVT_BUTTON, IDC_BROWSE_SOURCE);
    click.SetEventObject(MainView().BrowseSourceButton());
    MainView().BrowseSourceButton()->ProcessWindowEvent(click);
    RunEventsFor(std::chrono::milliseconds(500));
    const std::string chosen = folders.path("pick/one");
    EXPECT_EQ(box.GetValue(), wxString::FromUTF8(chosen));

    const std::string folded = "object:state-changed:expanded | 0 | 0 | tree item | pick";
    const std::string unfolded = "object:state-changed:expanded | 1 | 0 | tree item | pick";
    const auto at = [&](const std::string& line) {
        return std::find(events.begin(), events.end(), line) - events.begin();
    };
    EXPECT_LT(at(folded), events.size()) << "Left folded the folder silently";
    EXPECT_LT(at(unfolded), events.size()) << "Right unfolded the folder silently";
    EXPECT_LT(at(folded), at(unfolded));
    EXPECT_EQ(backInTree, std::vector<std::string>{"tree item | pick"}) << "Tab back into the tree";
    EXPECT_EQ(reader.Ask("focus"), std::vector<std::string>{"text | Source path"})
        << "the keyboard is elsewhere";
    const std::string entry = FindLine(reader.Ask("tree"), "text | Source path | ");
    EXPECT_NE(entry.find("focused"), std::string::npos) << entry;
    EXPECT_EQ(Fields(entry).back(), chosen) << entry;
}
