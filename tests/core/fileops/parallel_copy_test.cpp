#include "core/fileops/copy_request.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_operation.h"
#include "core/fileops/hidden_temporary.h"
#include "tests/support/file_operation_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

// Copies of many files, where workers copy ahead of the calling thread: run with no workers (the calling
// thread alone, as on one core), one, and several, each with the same outcome.

namespace {

constexpr std::time_t kOld = 1'600'000'000;
constexpr std::time_t kNew = 1'700'000'000;
constexpr std::uint32_t kQuiet = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
constexpr int kWorkerCounts[] = {0, 1, 2, 4};

// Runs check once with each worker count set.
template <typename Check> void ForEachWorkerCount(const Check& check) {
    for (int workers : kWorkerCounts) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        WorkerCountScope scope(workers);
        check();
    }
}

std::string NameOf(int index) {
    return "f" + std::to_string(index);
}

// count sources s/dN/fI, ten to a folder, each holding its own name; items copy them to t/dN/fI.
std::vector<FileOperationItem> ManyFiles(TestTree& tree, int count) {
    std::vector<FileOperationItem> items;
    for (int i = 0; i < count; ++i) {
        std::string relative = "d" + std::to_string(i / 10) + "/" + NameOf(i);
        tree.file("s/" + relative, kOld, i, NameOf(i));
        items.push_back({tree.path("s/" + relative), tree.path("t/" + relative)});
    }
    return items;
}

// Every copy temporary left anywhere under folder.
std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (IsHiddenTemporaryName(it->path().filename().string()))
            found.push_back(it->path().string());
    return found;
}

TEST(ParallelCopy, ErrorsAmongManyFilesAreAskedInFileOrderAndRetryCopiesTheFile) {
    ForEachWorkerCount([] {
        TestTree tree;
        std::vector<FileOperationItem> items = ManyFiles(tree, 400);
        std::filesystem::remove(items[150].source);
        std::filesystem::remove(items[151].source);
        std::filesystem::remove(items[300].source);
        ScriptedPrompts prompts;
        // The first missing file is there once asked about; Retry copies it. The next is skipped.
        prompts.onError = [&] {
            if (prompts.questions.size() == 1)
                tree.file("s/d15/" + NameOf(150), kOld, 150, "late");
        };
        prompts.errorAnswers = {ErrorAnswer::Retry, ErrorAnswer::Skip, ErrorAnswer::Skip};

        EXPECT_TRUE(RunFileOperation(CopyRequest(items, kQuiet), prompts).aborted);

        const std::string missing = ": No such file or directory";
        EXPECT_EQ(prompts.questions, (std::vector<std::string>{"error " + items[150].source + missing,
                                                               "error " + items[151].source + missing,
                                                               "error " + items[300].source + missing}));
        EXPECT_EQ(ReadFile(items[150].destination), "late");
        for (int i : {0, 149, 152, 299, 301, 399}) {
            EXPECT_EQ(ReadFile(items[i].destination), NameOf(i));
            EXPECT_EQ(StatOf(items[i].destination).st_mtim.tv_nsec, i);
        }
        EXPECT_FALSE(std::filesystem::exists(items[151].destination));
        EXPECT_FALSE(std::filesystem::exists(items[300].destination));
        EXPECT_TRUE(Temporaries(tree.path("t")).empty());
        ASSERT_FALSE(prompts.progress.empty());
        EXPECT_EQ(prompts.progress.back().filesDone, 399u);
        for (std::size_t i = 1; i < prompts.progress.size(); ++i) {
            ASSERT_LE(prompts.progress[i - 1].filesDone, prompts.progress[i].filesDone);
            ASSERT_LE(prompts.progress[i - 1].bytesDone, prompts.progress[i].bytesDone);
        }
    });
}

TEST(ParallelCopy, CancelInTheMiddleOfManyFilesLeavesNoTemporaryAndOnlyWholeCopies) {
    ForEachWorkerCount([] {
        TestTree tree;
        std::vector<FileOperationItem> items = ManyFiles(tree, 1500);
        ScriptedPrompts prompts;
        prompts.onProgress = [](const FileOperationProgress& progress) { return progress.filesDone < 700; };

        EXPECT_TRUE(RunFileOperation(CopyRequest(items, kQuiet), prompts).aborted);

        EXPECT_EQ(Temporaries(tree.path("t")), std::vector<std::string>{});
        std::size_t arrived = 0;
        for (int i = 0; i < 1500; ++i) {
            if (!std::filesystem::exists(items[i].destination))
                continue;
            ++arrived;
            EXPECT_LT(i, 700);
            EXPECT_EQ(ReadFile(items[i].destination), NameOf(i));
        }
        EXPECT_LE(arrived, 700u);
        EXPECT_EQ(prompts.progress.back().filesDone, 700u);
    });
}

TEST(ParallelCopy, ReplaceQuestionsAndErrorsComeInFileOrder) {
    ForEachWorkerCount([] {
        TestTree tree;
        std::vector<FileOperationItem> items = ManyFiles(tree, 200);
        for (int i : {20, 60, 140})
            tree.file("t/d" + std::to_string(i / 10) + "/" + NameOf(i), kOld - 1, 0, "old");
        std::filesystem::remove(items[100].source);
        ScriptedPrompts prompts;
        prompts.confirmAnswers = {ConfirmAnswer::Yes, ConfirmAnswer::No, ConfirmAnswer::Yes};
        prompts.errorAnswers = {ErrorAnswer::Skip};

        EXPECT_TRUE(RunFileOperation(CopyRequest(items, FOF_NOCONFIRMMKDIR), prompts).aborted);

        EXPECT_EQ(prompts.questions, (std::vector<std::string>{
                                         "replace " + items[20].destination,
                                         "replace " + items[60].destination,
                                         "error " + items[100].source + ": No such file or directory",
                                         "replace " + items[140].destination,
                                     }));
        EXPECT_EQ(ReadFile(items[20].destination), NameOf(20));
        EXPECT_EQ(ReadFile(items[60].destination), "old");
        EXPECT_EQ(ReadFile(items[140].destination), NameOf(140));
        EXPECT_EQ(ReadFile(items[199].destination), NameOf(199));
        EXPECT_TRUE(Temporaries(tree.path("t")).empty());
    });
}

// A file that appears under the destination name while the copy is made is judged like one that was
// there: kept when newer, replaced (and in the Trash) when older.
TEST(ParallelCopy, AFileThatAppearsUnderTheNameDuringTheCopyIsNeverOverwrittenUnseen) {
    struct Case {
        const char* label;
        std::time_t appearing;
        bool kept;
    };
    const Case cases[] = {{"newer", kNew + 1, true}, {"older", kOld, false}};
    ForEachWorkerCount([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            TestTree tree;
            tree.file("s/big", kNew, 0, std::string(kCopyChunkBytes * 2 + 1, 'b'));
            tree.folder("t");
            ScriptedPrompts prompts;
            prompts.onProgress = [&](const FileOperationProgress& progress) {
                if (progress.bytesDone > 0 && !std::filesystem::exists(tree.path("t/big")))
                    tree.file("t/big", c.appearing, 0, "appeared");
                return true;
            };

            auto result = RunFileOperation(
                CopyRequest({{tree.path("s/big"), tree.path("t/big")}}, kQuiet | FOF_ALLOWUNDO), prompts);

            EXPECT_EQ(result.aborted, c.kept);
            EXPECT_EQ(prompts.questions, c.kept ? std::vector<std::string>{"newer " + tree.path("t/big")}
                                                : std::vector<std::string>{});
            EXPECT_EQ(ReadFile(tree.path("t/big")).size(), c.kept ? 8u : kCopyChunkBytes * 2 + 1);
            EXPECT_EQ(Names(tree.path("t")), std::vector<std::string>{"big"});
            if (!c.kept) {
                EXPECT_EQ(ReadFile(TrashFolder() + "/files/big"), "appeared");
            }
            std::filesystem::remove_all(TrashFolder());
        }
    });
}

// A disk that fills up fails every later file that does not fit: after Skip All those go without a question,
// in whatever order the workers finish them, while smaller files that still fit are copied and other errors
// are still asked about. Every old destination stays.
TEST(ParallelCopy, AFullDiskIsAskedAboutOnceForTheRestOfTheRequest) {
    struct Case {
        const char* label;
        std::vector<ErrorAnswer> answers;
        std::vector<const char*> asked; // the files asked about, in order
    };
    const Case cases[] = {
        {"skip all", {ErrorAnswer::SkipAll, ErrorAnswer::Skip}, {"t/big2", "s/missing"}},
        {"skip, then skip all",
         {ErrorAnswer::Skip, ErrorAnswer::SkipAll, ErrorAnswer::Skip},
         {"t/big2", "t/big3", "s/missing"}},
    };
    ForEachWorkerCount([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            TestTree tree;
            tree.folder("t");
            // Room for two big files and the small ones.
            ScopedTmpfs disk(tree.path("t"), "size=1m");
            if (!disk.Mounted())
                GTEST_SKIP() << "cannot mount a tmpfs here";
            tree.file("t/big4", kOld, 0, "old");
            std::vector<FileOperationItem> items;
            for (int i = 0; i < 5; ++i) {
                const std::string big = "big" + std::to_string(i), small = "small" + std::to_string(i);
                tree.file("s/" + big, kNew, 0, std::string(400u << 10, 'b'));
                tree.file("s/" + small, kNew, 0, small);
                items.push_back({tree.path("s/" + big), tree.path("t/" + big)});
                items.push_back({tree.path("s/" + small), tree.path("t/" + small)});
                if (i == 3)
                    items.push_back({tree.path("s/missing"), tree.path("t/missing")});
            }
            ScriptedPrompts prompts;
            prompts.errorAnswers.assign(c.answers.begin(), c.answers.end());

            EXPECT_TRUE(RunFileOperation(CopyRequest(items, kQuiet), prompts).aborted);

            std::vector<std::string> expected;
            for (const char* file : c.asked)
                expected.push_back("error " + tree.path(file) +
                                   (file[0] == 's' ? ": No such file or directory"
                                                   : ": No space left on device, or skip all"));
            EXPECT_EQ(prompts.questions, expected);
            EXPECT_EQ(Names(tree.path("t")),
                      (std::vector<std::string>{"big0", "big1", "big4", "small0", "small1", "small2",
                                                "small3", "small4"}));
            EXPECT_EQ(ReadFile(tree.path("t/big1")), std::string(400u << 10, 'b'));
            EXPECT_EQ(ReadFile(tree.path("t/big4")), "old");
            EXPECT_EQ(ReadFile(tree.path("t/small4")), "small4");
        }
    });
}

} // namespace
