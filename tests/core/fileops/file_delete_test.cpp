#include "core/fileops/file_operation.h"
#include "tests/support/file_operation_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::time_t kTime = 1'600'000'000;

TEST(FileDelete, AsksOnceAndMovesTheFilesToTheTrashFromWhereTheyCanBeRestored) {
    TestTree tree;
    tree.file("s/one.txt", kTime, 0, "one");
    tree.file("s/two.txt", kTime, 0, "two");
    auto request = DeleteRequest({tree.path("s/one.txt"), tree.path("s/two.txt")}, FOF_ALLOWUNDO);
    {
        ScriptedPrompts prompts;
        prompts.deleteAnswer = false;
        EXPECT_TRUE(RunFileOperation(request, prompts).aborted);
        EXPECT_EQ(prompts.questions, std::vector<std::string>{"delete 2 trash"});
        EXPECT_EQ(Names(tree.path("s")).size(), 2u);
    }
    ScriptedPrompts prompts;
    EXPECT_FALSE(RunFileOperation(request, prompts).aborted);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"delete 2 trash"});
    EXPECT_TRUE(Names(tree.path("s")).empty());
    const std::string trash = TrashFolder();
    EXPECT_EQ(Names(trash + "/files"), (std::vector<std::string>{"one.txt", "two.txt"}));
    std::string info = ReadFile(trash + "/info/one.txt.trashinfo");
    EXPECT_NE(info.find("Path=" + tree.path("s/one.txt")), std::string::npos) << info;
    // Restoring puts the very file back.
    std::filesystem::rename(trash + "/files/one.txt", tree.path("s/one.txt"));
    EXPECT_EQ(ReadFile(tree.path("s/one.txt")), "one");
    EXPECT_EQ(StatOf(tree.path("s/one.txt")).st_mtim.tv_sec, kTime);
}

TEST(FileDelete, WithoutUndoTheFilesGoAtOnceAndTheQuestionSaysSo) {
    TestTree tree;
    tree.file("s/a", kTime);
    ScriptedPrompts prompts;
    EXPECT_FALSE(RunFileOperation(DeleteRequest({tree.path("s/a")}, 0), prompts).aborted);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"delete 1 permanently"});
    EXPECT_TRUE(Names(tree.path("s")).empty());
    EXPECT_FALSE(std::filesystem::exists(TrashFolder() + "/files/a"));
}

TEST(FileDelete, AMissingFileIsAnErrorAndSkipGoesOnWithTheRest) {
    TestTree tree;
    tree.file("s/b", kTime);
    tree.symlink("s/link", "b");
    ScriptedPrompts prompts;
    prompts.errorAnswers = {ErrorAnswer::Skip};
    auto result = RunFileOperation(
        DeleteRequest({tree.path("s/gone"), tree.path("s/link"), "relative"}, FOF_NOCONFIRMATION), prompts);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(prompts.questions,
              (std::vector<std::string>{"error " + tree.path("s/gone") + ": No such file or directory",
                                        "error relative: Not a full path"}));
    // A link goes itself; the file it leads to stays.
    EXPECT_EQ(Names(tree.path("s")), std::vector<std::string>{"b"});
}

TEST(FileDelete, WithoutATrashDeletingPermanentlyIsAskedPerFileUntilYesToAll) {
    TestTree tree;
    tree.folder("s");
    ScopedTmpfs disk(tree.path("s"), "size=1m");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    for (const char* name : {"a", "b", "c", "d"})
        tree.file(std::string("s/") + name, kTime);
    ScriptedPrompts prompts;
    prompts.confirmAnswers = {ConfirmAnswer::No, ConfirmAnswer::YesToAll};
    auto result = RunFileOperation(DeleteRequest({tree.path("s/a"), tree.path("s/b"), tree.path("s/c")},
                                                 FOF_NOCONFIRMATION | FOF_ALLOWUNDO),
                                   prompts);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(prompts.questions,
              (std::vector<std::string>{"permanent " + tree.path("s/a"), "permanent " + tree.path("s/b")}));
    EXPECT_EQ(Names(tree.path("s")), (std::vector<std::string>{"a", "d"}));
}

// Every file of a read-only disk fails alike: Skip All there answers for the rest of the request.
TEST(FileDelete, OnAReadOnlyDiskOneSkipAllAnswersForEveryFile) {
    TestTree tree;
    tree.folder("s");
    ScopedTmpfs disk(tree.path("s"), "size=1m");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    for (const char* name : {"a", "b", "c"})
        tree.file(std::string("s/") + name, kTime);
    ASSERT_TRUE(disk.MakeReadOnly());
    ScriptedPrompts prompts;
    prompts.errorAnswers = {ErrorAnswer::SkipAll};
    auto result = RunFileOperation(
        DeleteRequest({tree.path("s/a"), tree.path("s/b"), tree.path("s/c")}, FOF_NOCONFIRMATION), prompts);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(prompts.questions,
              std::vector<std::string>{"error " + tree.path("s/a") + ": Read-only file system, or skip all"});
    EXPECT_EQ(Names(tree.path("s")), (std::vector<std::string>{"a", "b", "c"}));
}

} // namespace
