#include "core/fileops/destination_folder_cache.h"
#include "core/fileops/folder_beneath.h"
#include "tests/support/file_operation_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The destination folders of one request on their own: what a kept handle still names once the path is
// swapped for a link, what a fresh open finds then, and when the questions about missing folders come.

namespace {

constexpr std::uint32_t kQuiet = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

FileOperationRequest RequestInto(const std::string& folder, std::uint32_t flags) {
    return {.operation = FO_COPY, .items = {}, .destinationFolder = folder, .flags = flags};
}

bool SameFolder(int fd, const std::string& path) {
    struct stat opened {};
    ::fstat(fd, &opened);
    const struct stat named = StatOf(path);
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

TEST(DestinationFolderCache, AKeptFolderFollowsItsMovesAndAReopenNeverGoesThroughTheLinkPutInItsPlace) {
    TestTree tree;
    tree.folder("t/sub");
    tree.folder("t/other");
    tree.folder("elsewhere");
    const FileOperationRequest request = RequestInto(tree.path("t"), kQuiet);
    ScriptedPrompts prompts;
    FileOperationContext context(request, prompts);
    DestinationFolderCache folders(context, [] {});

    CopyFailure failure;
    DestinationFolder* sub = folders.Open(tree.path("t/sub"), failure);
    ASSERT_NE(sub, nullptr);
    std::filesystem::rename(tree.path("t/sub"), tree.path("t/real"));
    std::filesystem::create_directory_symlink(tree.path("elsewhere"), tree.path("t/sub"));

    // Still open: the same handle, naming the folder where it went.
    EXPECT_EQ(folders.Open(tree.path("t/sub"), failure), sub);
    EXPECT_TRUE(SameFolder(sub->fd.Get(), tree.path("t/real")));

    // A copy still bound for it keeps it open when it is no longer the folder asked for last.
    ASSERT_NE(folders.Open(tree.path("t/other"), failure), nullptr);
    sub->pendingCopies = 1;
    folders.CloseIdle();
    EXPECT_EQ(folders.Open(tree.path("t/sub"), failure), sub);
    EXPECT_TRUE(SameFolder(sub->fd.Get(), tree.path("t/real")));

    // Closed once idle; opened afresh, the link is refused, also where a folder would be made behind it.
    sub->pendingCopies = 0;
    ASSERT_NE(folders.Open(tree.path("t/other"), failure), nullptr);
    folders.CloseIdle();
    for (const char* below : {"t/sub", "t/sub/new"}) {
        SCOPED_TRACE(below);
        CopyFailure refused;
        EXPECT_EQ(folders.Open(tree.path(below), refused), nullptr);
        EXPECT_EQ(refused.path, tree.path("t/sub"));
        EXPECT_EQ(refused.error.text, kFolderIsLinkText);
    }
    EXPECT_EQ(Names(tree.path("elsewhere")), std::vector<std::string>{});
    EXPECT_EQ(prompts.questions, std::vector<std::string>{});
}

// A missing folder is asked about only where a question may be asked, after the finished copies went in
// (the hook), and once: No holds for the rest of the request. The request's folder itself may be missing.
TEST(DestinationFolderCache, MissingFoldersAreAskedOnceEachAfterTheFinishedCopiesGoIn) {
    TestTree tree;
    tree.folder("parent");
    const FileOperationRequest request = RequestInto(tree.path("parent/t"), 0);
    ScriptedPrompts prompts;
    prompts.confirmAnswers = {ConfirmAnswer::No, ConfirmAnswer::Yes};
    FileOperationContext context(request, prompts);
    DestinationFolderCache folders(context, [&prompts] { prompts.questions.push_back("commit"); });
    const std::string refused = tree.path("parent/t/a"), agreed = tree.path("parent/t/b/c");

    CopyFailure failure;
    EXPECT_EQ(folders.Open(refused, failure, false), nullptr);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{});
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(folders.Open(refused, failure), nullptr);
    EXPECT_TRUE(failure.error.text.empty()) << "a refused folder skips its files without an error";
    DestinationFolder* made = folders.Open(agreed, failure);
    ASSERT_NE(made, nullptr);

    EXPECT_EQ(prompts.questions,
              (std::vector<std::string>{"commit", "folder " + refused, "commit", "folder " + agreed}));
    EXPECT_TRUE(SameFolder(made->fd.Get(), agreed));
    EXPECT_EQ(Names(tree.path("parent/t")), std::vector<std::string>{"b"});
    EXPECT_TRUE(context.Result().aborted);
}

} // namespace
