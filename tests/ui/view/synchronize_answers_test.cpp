// The answers of Synchronize Folders' questions carried out for real (the main window's runner and the
// file engine on a tree of several destination folders): an answer given for all holds for the rest of the
// whole command, both directions, and the command ends with one message when anything was not done.

#include "core/shell/command_ids.h"
#include "tests/support/file_operation_fixture.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "ui/fileops/file_operation_dialogs.h"
#include "ui/view/confirm_synchronize_dialog.h"

#include <gtest/gtest.h>

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 3600;
constexpr int kFolders = 6;

// kFolders folders with two files each whose source copy is newer, and one file whose target copy is
// newer, in the last folder: one replace question per request on today's terms.
void MakeReplacingTree(TestTree& tree) {
    for (int folder = 0; folder < kFolders; ++folder)
        for (const char* name : {"a", "b"}) {
            const std::string path = "/d" + std::to_string(folder) + "/" + name;
            tree.file("src" + path, kNew, 0, "new");
            tree.file("dst" + path, kOld, 0, "old");
        }
    tree.file("src/d5/back", kOld, 0, "old");
    tree.file("dst/d5/back", kNew, 0, "new");
}

int FilesWith(const TestTree& tree, const std::string& side, const std::string& text) {
    int count = 0;
    for (int folder = 0; folder < kFolders; ++folder)
        for (const char* name : {"a", "b"})
            count += ReadFile(tree.path(side + "/d" + std::to_string(folder) + "/" + name)) == text;
    return count;
}

} // namespace

TEST(SynchronizeAnswers, OneYesToAllAnswersEveryReplaceQuestionOfTheCommandBothWays) {
    TestTree tree;
    MakeReplacingTree(tree);
    StoreConfirm(1, 1, 1, 0);
    CompareTree(tree, true);
    std::vector<std::string> asked;
    // Any further question or message is a dialog that the test does not expect, and fails it.
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), SynchronizeOk(), Question(wxID_YESTOALL, asked));

    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(FilesWith(tree, "dst", "new"), 2 * kFolders);
    EXPECT_EQ(ReadFile(tree.path("src/d5/back")), "new") << "the other direction asked again or did not run";
    TakeTrashedFrom(tree.root());
}

TEST(SynchronizeAnswers, NoToAllKeepsEveryFileTheCommandWouldReplace) {
    TestTree tree;
    MakeReplacingTree(tree);
    StoreConfirm(1, 1, 1, 0);
    CompareTree(tree, true);
    std::vector<std::string> asked;
    std::vector<std::string> messages;
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), SynchronizeOk(),
                  Question(FileOperationDialogs::kNoToAllId, asked), MessageSeen(messages));

    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(FilesWith(tree, "dst", "old"), 2 * kFolders);
    EXPECT_EQ(ReadFile(tree.path("src/d5/back")), "old");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Quendril|File operation aborted!\n\n0 files copied\n13 skipped\n"
                           "0 kept because the destination was newer\n0 failed|ok-exclamation");
}

TEST(SynchronizeAnswers, CancelOfAQuestionEndsTheWholeCommandWithOneMessage) {
    TestTree tree;
    MakeReplacingTree(tree);
    StoreConfirm(1, 1, 1, 0);
    CompareTree(tree, true);
    std::vector<std::string> asked;
    std::vector<std::string> messages;
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), SynchronizeOk(), Question(wxID_CANCEL, asked),
                  MessageSeen(messages));

    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(FilesWith(tree, "dst", "old"), 2 * kFolders) << "a request ran after the Cancel";
    EXPECT_EQ(ReadFile(tree.path("src/d5/back")), "old");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Quendril|File operation aborted!\n\n0 files copied\n13 skipped\n"
                           "0 kept because the destination was newer\n0 failed|ok-exclamation");
    EXPECT_TRUE(Names(tree.path("dst/d0")) == (std::vector<std::string>{"a", "b"}))
        << "a hidden copy was left";
}

TEST(SynchronizeAnswers, AFullDiskIsAskedAboutOncePerCommand) {
    TestTree tree;
    constexpr int kFileBytes = 64 * 1024;
    const std::string content(kFileBytes, 'x');
    for (int folder = 0; folder < kFolders; ++folder)
        for (const char* name : {"a", "b"})
            tree.file("src/d" + std::to_string(folder) + "/" + name, kNew, 0, content);
    tree.folder("dst");
    // Room for a few of the twelve files.
    ScopedTmpfs disk(tree.path("dst"), ("size=" + std::to_string(5 * kFileBytes)).c_str());
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    StoreConfirm(0, 1, 0, 0);
    CompareTree(tree, true);
    std::vector<std::string> asked;
    std::vector<std::string> messages;
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), SynchronizeOk(),
                  Question(FileOperationDialogs::kSkipAllId, asked), MessageSeen(messages));

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("No space left on device"), std::string::npos) << asked[0];
    ASSERT_EQ(messages.size(), 1u);
    int copied = 0;
    for (int folder = 0; folder < kFolders; ++folder)
        for (const char* name : {"a", "b"})
            copied += ReadFile(tree.path("dst/d" + std::to_string(folder) + "/" + name)) == content;
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, 2 * kFolders);
    const std::string counts = std::to_string(copied) + " files copied\n0 skipped\n" +
                               "0 kept because the destination was newer\n" +
                               std::to_string(2 * kFolders - copied) + " failed";
    EXPECT_EQ(messages[0], "Quendril|File operation aborted!\n\n" + counts + "|ok-exclamation");
}
