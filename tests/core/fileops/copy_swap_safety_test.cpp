#include "core/fileops/folder_beneath.h"
#include "core/operations/sync_plan.h"
#include "core/rows/file_row_store.h"
#include "tests/support/file_operation_fixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

// Copying the rows Synchronize plans while the destination tree is changed under the request: a folder
// of the compared destination renamed aside and replaced by a link to another place never leads a copy
// there, though the request's destination folder is the rows' own folder, not the compared one.

namespace {

constexpr std::time_t kOld = 1'600'000'000;
constexpr std::time_t kNew = 1'700'000'000;
constexpr std::uint32_t kQuietUndo = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_ALLOWUNDO;

// Every file below folder, hidden ones too, by its path below folder, with its contents.
std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().lexically_relative(folder).string()] =
            entry.is_directory() ? "<folder>" : ReadFile(entry.path().string());
    return files;
}

// Runs request, skipping the two files' errors, with swap made before it starts (workers -1) or at the
// first file's progress (workers 0); the questions it asked. The request must report failure.
std::vector<std::string> RunSwapped(const FileOperationRequest& request, int workers,
                                    const std::function<void()>& swap) {
    ScriptedPrompts prompts;
    prompts.errorAnswers = {ErrorAnswer::Skip, ErrorAnswer::Skip};
    if (workers)
        swap();
    else
        prompts.onProgress = [&](const FileOperationProgress&) {
            swap();
            return true;
        };
    EXPECT_TRUE(RunFileOperation(request, prompts).aborted);
    return prompts.questions;
}

// s/<listed> holds x.txt and new.txt, both newer than anything in the target; t/<listed> holds an older
// x.txt, or, where the target lacks the folder, t/<listed> is to be made below t/<swapped>. The rows of
// that folder pair are planned source to target as Synchronize plans them. Just before the destination
// folder is opened, t/<swapped> (listed or one of its parents) is renamed aside and replaced by a link to
// elsewhere/, which holds an x.txt of its own where the link would lead the copy.
TEST(CopySwapSafety, AFolderSwappedForALinkBeforeItIsOpenedIsNeverCopiedThrough) {
    struct Case {
        const char* listed;
        const char* swapped;
        bool targetHasFolder;
        int workers; // 0: the swap comes at the first file's progress; -1: before the request starts
    };
    const Case cases[] = {
        {"sub", "sub", true, 0},           {"sub", "sub", true, -1},     {"sub/deep", "sub", true, 0},
        {"sub/deep", "sub/deep", true, 0}, {"sub/new", "sub", false, 0}, {"sub/new", "sub", false, -1},
    };
    for (const Case& test : cases) {
        const std::string listed = test.listed, swapped = test.swapped;
        SCOPED_TRACE(listed + " swapped at " + swapped + (test.workers ? " with workers" : " serially"));
        TestTree tree;
        WorkerCountScope workers(test.workers);
        tree.file("s/" + listed + "/x.txt", kNew, 0, "new x");
        tree.file("s/" + listed + "/new.txt", kNew, 0, "new file");
        if (test.targetHasFolder)
            tree.file("t/" + listed + "/x.txt", kOld, 0, "old x");
        else
            tree.folder("t/" + swapped);
        const std::string below = test.targetHasFolder ? listed.substr(swapped.size()) : "";
        tree.file("elsewhere" + below + "/x.txt", kOld, 0, "elsewhere x");
        const auto elsewhere = Contents(tree.path("elsewhere"));

        FileRowStore rows;
        FolderTexts folders = rows.AddFolderTexts(tree.path("s"), tree.path("t"));
        for (const auto& level : std::filesystem::path(listed))
            folders = rows.AddFolderTexts("/" + level.string(), "/" + level.string(), folders);
        for (const char* name : {"x.txt", "new.txt"}) {
            const bool paired = test.targetHasFolder && std::string(name) == "x.txt";
            const int row = rows.InsertRow();
            rows.SetItemData(row, rows.NewFileItem(folders, name, paired ? name : "", DIR_TO_TARGET));
            rows.SetTagMark(row, TAG_ON);
        }
        PlannedBatch batch, more;
        BatchPlanner planner = BatchPlanner::Copy(rows, true, kQuietUndo);
        ASSERT_TRUE(planner.Next(batch));
        EXPECT_FALSE(planner.Next(more));
        EXPECT_EQ(batch.request.destinationFolder, tree.path("t/" + listed));

        const auto swap = [&] {
            if (!std::filesystem::is_symlink(tree.path("t/" + swapped)))
                SwapForLink(tree.path("t/" + swapped), tree.path("t/" + swapped + "-aside"),
                            tree.path("elsewhere"));
        };
        const auto questions = RunSwapped(batch.request, test.workers, swap);

        const std::string error = "error " + tree.path("t/" + swapped) + ": " + kCopyThroughLinkText;
        EXPECT_EQ(questions, (std::vector<std::string>{error, error}));
        EXPECT_EQ(Contents(tree.path("elsewhere")), elsewhere);
        const std::string aside = tree.path("t/" + swapped + "-aside");
        if (test.targetHasFolder)
            EXPECT_EQ(Contents(aside + below), (std::map<std::string, std::string>{{"x.txt", "old x"}}));
        else
            EXPECT_EQ(Names(aside), std::vector<std::string>{});
        EXPECT_EQ(TakeTrashedFrom(tree.root()), std::vector<std::string>{});
    }
}

// The source side changed under the request: s/sub, whose x.txt replaces an older one in t/sub and whose
// new.txt is new there, is renamed aside and replaced by a link to elsewhere/, which holds newer files of
// the same names. Neither is read: both fail with the link named, and the target stays as it was.
TEST(CopySwapSafety, ASourceFolderSwappedForALinkIsNeverReadThrough) {
    for (const int workers : {0, -1}) {
        SCOPED_TRACE(workers ? "with workers" : "serially");
        TestTree tree;
        WorkerCountScope scope(workers);
        tree.file("s/sub/x.txt", kNew, 0, "new x");
        tree.file("s/sub/new.txt", kNew, 0, "new file");
        tree.file("t/sub/x.txt", kOld, 0, "old x");
        tree.file("elsewhere/x.txt", kNew + 10, 0, "elsewhere x");
        tree.file("elsewhere/new.txt", kNew + 10, 0, "elsewhere new");
        const auto target = Contents(tree.path("t"));

        FileRowStore rows;
        FolderTexts folders = rows.AddFolderTexts(tree.path("s"), tree.path("t"));
        folders = rows.AddFolderTexts("/sub", "/sub", folders);
        for (const char* name : {"x.txt", "new.txt"}) {
            const int row = rows.InsertRow();
            rows.SetItemData(row, rows.NewFileItem(folders, name, std::string(name) == "x.txt" ? name : "",
                                                   DIR_TO_TARGET));
            rows.SetTagMark(row, TAG_ON);
        }
        PlannedBatch batch;
        BatchPlanner planner = BatchPlanner::Copy(rows, true, kQuietUndo);
        ASSERT_TRUE(planner.Next(batch));

        const auto swap = [&] {
            if (!std::filesystem::is_symlink(tree.path("s/sub")))
                SwapForLink(tree.path("s/sub"), tree.path("s/sub-aside"), tree.path("elsewhere"));
        };
        const auto questions = RunSwapped(batch.request, workers, swap);

        const std::string error = "error " + tree.path("s/sub") + ": " + kCopyThroughLinkText;
        EXPECT_EQ(questions, (std::vector<std::string>{error, error}));
        EXPECT_EQ(Contents(tree.path("t")), target);
        EXPECT_EQ(TakeTrashedFrom(tree.root()), std::vector<std::string>{});
    }
}

// A destination folder outside the request's compared folder (given here with a slash at its end) is
// refused, even where the compared folder's name is the start of the destination's; nothing is made there.
TEST(CopySwapSafety, ADestinationOutsideTheComparedFolderIsRefused) {
    TestTree tree;
    tree.file("s/x.txt", kNew, 0, "new x");
    tree.folder("t");
    tree.folder("t-x");
    ScriptedPrompts prompts;
    prompts.errorAnswers = {ErrorAnswer::Skip};
    FileOperationRequest request = CopyRequest({{tree.path("s/x.txt"), tree.path("t-x/x.txt")}}, kQuietUndo);
    request.destinationFolder = tree.path("t-x");
    request.comparedFolder = tree.path("t") + "/";
    EXPECT_TRUE(RunFileOperation(request, prompts).aborted);
    EXPECT_EQ(prompts.questions,
              (std::vector<std::string>{"error " + tree.path("t-x") + ": " + kOutsideComparedFolderText}));
    EXPECT_EQ(Names(tree.path("t-x")), std::vector<std::string>{});
}

} // namespace
