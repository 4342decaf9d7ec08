#include "core/fileops/delete_request.h"
#include "tests/support/file_operation_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

// Deleting while the compared tree is changed under the request: a folder renamed aside and replaced by a
// link to another place never leads the delete there, and what goes to the Trash is the listed file.

namespace {

constexpr std::time_t kTime = 1'600'000'000;
constexpr std::uint32_t kQuietUndo = FOF_NOCONFIRMATION | FOF_ALLOWUNDO;
const char* const kNames[] = {"a.txt", "b.txt", "c.txt"};

// dst/<listed> holds the listed files, other/ the files of the same names where the link leads. Just
// before the first file, the level swapped (dst/<swapped>, listed or one of its parents) is renamed aside
// and replaced by a link to other/; with other/ on a tmpfs no Trash takes its files and every question to
// delete for good is answered Yes.
TEST(DeleteSwapSafety, AFolderSwappedForALinkBeforeItIsOpenedIsNeverDeletedThrough) {
    struct Case {
        const char* listed;
        const char* swapped;
        bool otherWithoutTrash;
    };
    // The cases without a Trash come last: where no tmpfs can be mounted, the others have run.
    const Case cases[] = {
        {"sub", "sub", false}, {"sub/deep", "sub", false}, {"sub/deep", "sub/deep", false},
        {"sub", "sub", true},  {"sub/deep", "sub", true},
    };
    for (const Case& test : cases) {
        const std::string listed = test.listed, swapped = test.swapped;
        SCOPED_TRACE(listed + " swapped at " + swapped + (test.otherWithoutTrash ? " without a Trash" : ""));
        TestTree tree;
        tree.folder("other");
        std::optional<ScopedTmpfs> disk;
        if (test.otherWithoutTrash) {
            disk.emplace(tree.path("other"), "size=1m");
            if (!disk->Mounted())
                GTEST_SKIP() << "cannot mount a tmpfs here";
        }
        // The part of the listed folder below the swapped level, as it lies in other/.
        const std::string below = listed.substr(swapped.size());
        std::vector<std::string> paths;
        for (const char* name : kNames) {
            tree.file("dst/" + listed + "/" + name, kTime, 0, std::string("listed ") + name);
            tree.file("other" + below + "/" + name, kTime, 0, std::string("other ") + name);
            paths.push_back(tree.path("dst/" + listed + "/" + name));
        }
        ScriptedPrompts prompts;
        prompts.confirmAnswers = {ConfirmAnswer::Yes, ConfirmAnswer::Yes, ConfirmAnswer::Yes};
        prompts.errorAnswers = {ErrorAnswer::Skip, ErrorAnswer::Skip, ErrorAnswer::Skip};
        prompts.onProgress = [&](const FileOperationProgress& progress) {
            if (progress.currentFile == paths[0] && !std::filesystem::is_symlink(tree.path("dst/" + swapped)))
                SwapForLink(tree.path("dst/" + swapped), tree.path("dst/" + swapped + "-aside"),
                            tree.path("other"));
            return true;
        };
        FileOperationRequest request = DeleteRequest(paths, kQuietUndo);
        request.comparedFolder = tree.path("dst");
        EXPECT_TRUE(RunFileOperation(request, prompts).aborted);

        const std::string error = "error " + tree.path("dst/" + swapped) + ": " + kDeleteThroughLinkText;
        EXPECT_EQ(prompts.questions, (std::vector<std::string>{error, error, error}));
        const std::string aside = "dst/" + swapped + "-aside" + below + "/";
        for (const char* name : kNames) {
            EXPECT_EQ(ReadFile(tree.path("other" + below + "/") + name), std::string("other ") + name);
            EXPECT_EQ(ReadFile(tree.path(aside) + name), std::string("listed ") + name);
        }
        EXPECT_EQ(TakeTrashedFrom(tree.root()), std::vector<std::string>{});
    }
}

// The compared folder itself swapped for a link once the request has opened it: the open folder is still
// the real one, so the listed files go from there, each under its listed path in the Trash, and the place
// the link leads to is not touched.
TEST(DeleteSwapSafety, TheComparedFolderSwappedAfterItWasOpenedStaysTheFolderDeletedFrom) {
    TestTree tree;
    tree.file("dst/one/first.txt", kTime, 0, "listed a");
    tree.file("dst/two/second.txt", kTime, 0, "listed b");
    tree.file("other/one/first.txt", kTime, 0, "other a");
    tree.file("other/two/second.txt", kTime, 0, "other b");
    const std::vector<std::string> paths = {tree.path("dst/one/first.txt"), tree.path("dst/two/second.txt")};
    ScriptedPrompts prompts;
    prompts.onProgress = [&](const FileOperationProgress& progress) {
        if (progress.currentFile == paths[1] && !std::filesystem::is_symlink(tree.path("dst")))
            SwapForLink(tree.path("dst"), tree.path("dst-aside"), tree.path("other"));
        return true;
    };
    FileOperationRequest request = DeleteRequest(paths, kQuietUndo);
    request.comparedFolder = tree.path("dst");
    EXPECT_FALSE(RunFileOperation(request, prompts).aborted);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{});
    EXPECT_TRUE(Names(tree.path("dst-aside/one")).empty());
    EXPECT_TRUE(Names(tree.path("dst-aside/two")).empty());
    EXPECT_EQ(ReadFile(tree.path("other/one/first.txt")), "other a");
    EXPECT_EQ(ReadFile(tree.path("other/two/second.txt")), "other b");
    EXPECT_EQ(TakeTrashedFrom(tree.root()), paths);
}

// A file the request lists outside its compared folder (given here with a slash at its end) is refused,
// even where the folder's name is the start of the file's; the files inside go as usual.
TEST(DeleteSwapSafety, AFileOutsideTheComparedFolderIsRefused) {
    TestTree tree;
    tree.file("dst/sub/inside.txt", kTime);
    tree.file("dst-x/outside.txt", kTime, 0, "kept");
    ScriptedPrompts prompts;
    prompts.errorAnswers = {ErrorAnswer::Skip};
    FileOperationRequest request =
        DeleteRequest({tree.path("dst/sub/inside.txt"), tree.path("dst-x/outside.txt")}, kQuietUndo);
    request.comparedFolder = tree.path("dst") + "/";
    EXPECT_TRUE(RunFileOperation(request, prompts).aborted);
    EXPECT_EQ(prompts.questions, (std::vector<std::string>{"error " + tree.path("dst-x/outside.txt") + ": " +
                                                           kOutsideComparedFolderText}));
    EXPECT_TRUE(Names(tree.path("dst/sub")).empty());
    EXPECT_EQ(ReadFile(tree.path("dst-x/outside.txt")), "kept");
    EXPECT_EQ(TakeTrashedFrom(tree.root()), std::vector<std::string>{tree.path("dst/sub/inside.txt")});
}

} // namespace
