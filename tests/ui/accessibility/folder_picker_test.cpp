#include "tests/support/test_tree.h"
#include "tests/ui/accessibility/atspi_reader.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/shell/main_frame.h"
#include "ui/view/folder_browser.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dirctrl.h>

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
