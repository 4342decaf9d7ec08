#include "core/shell/command_ids.h"
#include "tests/support/few_free_handles.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "tests/ui/support/modal_answer.h"

#include <gtest/gtest.h>
#include <string>
#include <wx/msgdlg.h>

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 100;

// The process has no file handle left for the sub-folders: the run ends with one message, the top folder
// pair's rows stay, and the window goes on as after any run.
TEST(CompareOutOfFileHandles, TheRunEndsWithOneMessageAndTheWindowGoesOn) {
    TestTree tree;
    for (const char* name : {"f1", "sub/f2", "sub/deeper/f3"}) {
        tree.file(std::string("src/") + name, kNew);
        tree.file(std::string("dst/") + name, kOld);
    }
    std::vector<std::string> messages;
    {
        // The two top folders open; a sub-folder needs a third handle.
        FewFreeHandles few(2);
        wxTEST_DIALOG(CompareTree(tree, true), MessageSeen(messages));
    }
    EXPECT_EQ(messages,
              std::vector<std::string>{"Quendril|Too many files are open: the comparison has stopped "
                                       "before the end, and the list is incomplete.|ok-exclamation"});
    EXPECT_EQ(ListRows().GetItemCount(), 2) << "the top folder pair's rows stay";
    EXPECT_GE(FindRow("f1", "f1"), 0);
    EXPECT_TRUE(MenuItemEnabled(ID_FILE_NEW));
    EXPECT_FALSE(MenuItemEnabled(ID_STOP_COMPARE));
    EXPECT_TRUE(MainView().SourceBox()->IsEnabled());

    CompareTree(tree, true);
    EXPECT_EQ(ListRows().GetItemCount(), 3 * 2);
}

} // namespace
