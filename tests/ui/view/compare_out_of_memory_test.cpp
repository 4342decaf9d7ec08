#include "core/shell/command_ids.h"
#include "tests/support/failing_allocator.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "tests/ui/support/modal_answer.h"

#include <gtest/gtest.h>
#include <string>
#include <wx/msgdlg.h>

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 100;

// Memory runs out while the comparison lists a big folder: the run ends with one message, the rows listed
// before it stay, and the window goes on as after any run.
TEST(CompareOutOfMemory, TheRunEndsWithOneMessageAndTheWindowGoesOn) {
    TestTree tree;
    for (const char* name : {"f1", "f2", "f3"}) {
        tree.file(std::string("src/") + name, kNew);
        tree.file(std::string("dst/") + name, kOld);
    }
    // Listing 3,000 entries with names of 86 bytes takes blocks of more than 256 KiB (their names, their
    // sort keys); nothing else in a run does.
    for (int i = 0; i < 3000; ++i)
        tree.file("src/big/n" + std::to_string(1000 + i) + std::string(81, 'x'), kNew);
    std::vector<std::string> messages;
    {
        AllocationFailure failure(0, 256 * 1024);
        wxTEST_DIALOG(CompareTree(tree, true), MessageSeen(messages));
        EXPECT_GT(failure.Refusals(), 0u);
    }
    EXPECT_EQ(messages, std::vector<std::string>{"Quendril|List control is out of memory|ok-exclamation"});

    EXPECT_EQ(ListRows().GetItemCount(), 4) << "the top folder pair's rows stay";
    EXPECT_GE(FindRow("f3", "f3"), 0);
    EXPECT_EQ(ListRows().TaggedToTarget(), 3);
    EXPECT_EQ(FileList().RowsWindow().GetRowCount(), 4u);
    EXPECT_TRUE(MenuItemEnabled(ID_FILE_NEW));
    EXPECT_FALSE(MenuItemEnabled(ID_STOP_COMPARE));
    EXPECT_TRUE(MenuItemEnabled(ID_SYNCHRONIZE));
    EXPECT_TRUE(MainView().SourceBox()->IsEnabled());

    CompareTree(tree, true);
    EXPECT_EQ(ListRows().GetItemCount(), 4 + 1 + 3000);
}

} // namespace
