#include "core/shell/command_ids.h"
#include "core/view/view_controls.h"
#include "tests/ui/accessibility/atspi_reader.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/modal_answer.h"
#include "ui/settings/history_combo.h"
#include "ui/shell/main_frame.h"
#include "ui/view/ellipsis_button.h"
#include "ui/view/folder_browser.h"

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

namespace {

// The lines under the first line that starts with prefix, one level deeper.
std::vector<std::string> ChildLines(const std::vector<std::string>& tree, const std::string& prefix) {
    std::vector<std::string> children;
    for (size_t i = 0; i < tree.size(); ++i) {
        const size_t depth = tree[i].find_first_not_of(' ');
        if (tree[i].compare(depth, prefix.size(), prefix) != 0)
            continue;
        for (size_t j = i + 1; j < tree.size() && tree[j].find_first_not_of(' ') > depth; ++j)
            if (tree[j].find_first_not_of(' ') == depth + 2)
                children.push_back(tree[j].substr(depth + 2));
        break;
    }
    return children;
}

// The line of the object that holds the first object whose line starts with prefix, or an empty text.
std::string ParentLine(const std::vector<std::string>& tree, const std::string& prefix) {
    for (size_t i = 0; i < tree.size(); ++i) {
        const size_t depth = tree[i].find_first_not_of(' ');
        if (tree[i].compare(depth, prefix.size(), prefix) != 0)
            continue;
        for (size_t j = i; j-- > 0;)
            if (tree[j].find_first_not_of(' ') < depth)
                return tree[j].substr(tree[j].find_first_not_of(' '));
        break;
    }
    return "";
}

bool HasState(const std::string& line, const std::string& state) {
    const std::vector<std::string> fields = Fields(line);
    return fields.size() > 2 && ("," + fields[2] + ",").find("," + state + ",") != std::string::npos;
}

} // namespace

TEST(AccessibleNames, EveryControlHasItsNameAndRole) {
    RunEventsFor(std::chrono::milliseconds(100));
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    const std::vector<std::string> tree = reader.Ask("tree");
    const char* const named[][2] = {
        {"text", "Source path"},
        {"text", "File types"},
        {"text", "Target path"},
        {"push button", "Browse for the source folder"},
        {"push button", "Browse for the target folder"},
        {"check box", "Recurse sub-folders"},
        {"table", "Compared files"},
        {"tool bar", "Toolbar"},
        {"status bar", "Status bar"},
    };
    for (auto [role, name] : named) {
        const std::string line = FindLine(tree, std::string(role) + " | " + name + " | ");
        EXPECT_FALSE(line.empty()) << role << " \"" << name << "\" is not on the bus";
        if (std::string(role) != "tool bar" && std::string(role) != "status bar") {
            EXPECT_TRUE(HasState(line, "focusable")) << line;
        }
    }
    // A box's name is on its field, which takes the focus, and not on the box around it too: a screen
    // reader arriving in the field says the box, then the field, and would say the name twice.
    for (const char* box : {"Source path", "File types", "Target path"}) {
        const std::string holder = ParentLine(tree, std::string("text | ") + box + " | ");
        EXPECT_EQ(holder.rfind("combo box |  | ", 0), 0u) << box << ": " << holder;
    }
    EXPECT_EQ(Fields(FindLine(tree, "text | File types | "))[4], "*.*") << "the box's text";

    std::vector<std::string> buttons;
    for (const std::string& line : ChildLines(tree, "tool bar | Toolbar | "))
        buttons.push_back(Fields(line)[0] + " | " + Fields(line)[1]);
    EXPECT_EQ(buttons, (std::vector<std::string>{
                           "push button | Compare", "push button | STOP", "push button | Synchronize",
                           "push button | Tag All Files Requiring Synchronization",
                           "push button | Tag Unmatched Files", "push button | Untag All",
                           "push button | Print", "push button | About", "push button | Help"}));

    wxStatusBar& status = *MainFrame().GetStatusBar();
    std::vector<std::string> panes, shown;
    for (const std::string& line : ChildLines(tree, "status bar | Status bar | "))
        panes.push_back(Fields(line)[0] + " | " + Fields(line)[1]);
    const char* const sides[] = {"Source: ", "", "Target: "};
    for (int pane = 0; pane < status.GetFieldsCount(); ++pane)
        shown.push_back("label | " + std::string(sides[pane]) +
                        std::string(status.GetStatusText(pane).Strip().utf8_str()));
    EXPECT_EQ(panes, shown);
    EXPECT_EQ(panes.size(), 3u);
}

// Each toolbar button is sensitive exactly while its command is enabled, and a change is announced.
TEST(AccessibleNames, ToolbarButtonsAreSensitiveAsTheirCommandsAreEnabled) {
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    const std::pair<int, const char*> buttons[] = {
        {ID_FILE_NEW, "Compare"},
        {ID_STOP_COMPARE, "STOP"},
        {ID_SYNCHRONIZE, "Synchronize"},
        {ID_TAG_ALL, "Tag All Files Requiring Synchronization"},
        {ID_TAG_UNMATCHED, "Tag Unmatched Files"},
        {ID_UNTAG_ALL, "Untag All"},
        {ID_FILE_PRINT, "Print"},
        {ID_APP_ABOUT, "About"},
    };
    auto check = [&](const char* when) {
        RunEventsFor(std::chrono::milliseconds(200));
        const std::vector<std::string> tree = reader.Ask("tree");
        auto* toolbar = wxDynamicCast(MainFrame().FindWindow(ID_VIEW_TOOLBAR), wxAuiToolBar);
        ASSERT_NE(toolbar, nullptr);
        for (auto [id, name] : buttons) {
            const std::string line = FindLine(tree, std::string("push button | ") + name + " | ");
            ASSERT_FALSE(line.empty()) << name;
            EXPECT_EQ(HasState(line, "sensitive"), toolbar->GetToolEnabled(id)) << when << ": " << name;
            EXPECT_EQ(HasState(line, "sensitive"), MenuItemEnabled(id)) << when << ": " << name;
        }
    };
    check("at the start");
    EXPECT_FALSE(MenuItemEnabled(ID_SYNCHRONIZE));

    TestTree tree;
    tree.file("src/a", 1600000100);
    CompareTree(tree);
    check("after a comparison");
    EXPECT_TRUE(MenuItemEnabled(ID_SYNCHRONIZE));
    EXPECT_FALSE(
        FindLine(reader.Ask("events"), "object:state-changed:sensitive | 1 | 0 | push button | Synchronize")
            .empty());
}

// A box's text on the bus is the box's text after the folder picker or a history entry fills it.
TEST(AccessibleNames, BoxTextsFollowThePickerAndTheHistory) {
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    TestTree folders;
    folders.file("picked/x", 1600000000);
    const wxString picked = wxString::FromUTF8(folders.path("picked"));
    {
        Answer<CBrowseFolderWnd> choose([&](CBrowseFolderWnd& browser) {
            browser.Tree()->SetPath(picked);
            return wxID_OK;
        });
        wxTEST_DIALOG(
            {
                wxCommandEvent click(wxEVT_BUTTON, IDC_BROWSE_SOURCE);
                click.SetEventObject(MainView().BrowseSourceButton());
                MainView().BrowseSourceButton()->ProcessWindowEvent(click);
            },
            choose);
    }
    ASSERT_EQ(MainView().SourceBox()->GetValue(), picked);
    EXPECT_EQ(Fields(FindLine(reader.Ask("tree"), "text | Source path | "))[4], folders.path("picked"));

    CHistoryCombo& target = *MainView().TargetBox();
    target.AddToHistory("/older");
    target.AddToHistory("/newer");
    target.SetSelection(target.FindString("/older"));
    EXPECT_EQ(Fields(FindLine(reader.Ask("tree"), "text | Target path | "))[4], "/older");
}

// A screen reader presses a toolbar button through the bus: the button's command runs as from a click.
TEST(AccessibleNames, AToolbarButtonPressedThroughTheBusGivesItsCommand) {
    TestTree tree;
    tree.file("src/a", 1600000100);
    tree.file("dst/a", 1600000000);
    MainView().SourceBox()->SetValue(wxString::FromUTF8(tree.path("src")));
    MainView().TargetBox()->SetValue(wxString::FromUTF8(tree.path("dst")));
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    // Before any comparison Synchronize is disabled, and pressing it opens nothing.
    ASSERT_EQ(reader.Ask("press Synchronize"), std::vector<std::string>{"pressed"});
    RunEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(ShownWindow<wxDialog>(), nullptr) << "a disabled button does nothing";
    ASSERT_EQ(reader.Ask("press Compare"), std::vector<std::string>{"pressed"});
    EXPECT_TRUE(RunEventsUntil([] { return ListRows().GetItemCount() == 1 && !MainView().IsRunning(); }));
}
