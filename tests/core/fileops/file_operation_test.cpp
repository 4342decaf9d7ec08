#include "core/fileops/file_copy.h"
#include "core/fileops/file_operation.h"
#include "core/fileops/hidden_temporary.h"
#include "core/system/translation.h"
#include "tests/support/file_operation_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::time_t kOld = 1'600'000'000;
constexpr std::time_t kNew = 1'700'000'000;
constexpr std::uint32_t kQuiet = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

TEST(FileCopy, KeepsBytesTimesToTheNanosecondAndPermissions) {
    TestTree tree;
    tree.file("s/a.txt", kOld, 123'456'789, "alpha");
    ::chmod(tree.path("s/a.txt").c_str(), 0640);
    timespec times[2] = {{kOld - 50, 987'654'321}, {kOld, 123'456'789}};
    ::utimensat(AT_FDCWD, tree.path("s/a.txt").c_str(), times, 0);
    tree.file("s/target.txt", kOld, 5, "behind a link");
    tree.symlink("s/link.txt", "target.txt");
    tree.folder("t");
    ScriptedPrompts prompts;

    auto result = RunFileOperation(CopyRequest({{tree.path("s/a.txt"), tree.path("t/a.txt")},
                                                {tree.path("s/link.txt"), tree.path("t/link.txt")}},
                                               FOF_ALLOWUNDO),
                                   prompts);

    EXPECT_FALSE(result.aborted);
    EXPECT_TRUE(prompts.questions.empty());
    struct stat copy = StatOf(tree.path("t/a.txt")); // before a read moves its access time
    EXPECT_EQ(ReadFile(tree.path("t/a.txt")), "alpha");
    EXPECT_EQ(copy.st_mode & 07777, 0640u);
    EXPECT_EQ(copy.st_mtim.tv_sec, kOld);
    EXPECT_EQ(copy.st_mtim.tv_nsec, 123'456'789);
    EXPECT_EQ(copy.st_atim.tv_sec, kOld - 50);
    EXPECT_EQ(copy.st_atim.tv_nsec, 987'654'321);
    // A link among the sources arrives as the file it leads to.
    struct stat linked;
    ASSERT_EQ(::lstat(tree.path("t/link.txt").c_str(), &linked), 0);
    EXPECT_TRUE(S_ISREG(linked.st_mode));
    EXPECT_EQ(ReadFile(tree.path("t/link.txt")), "behind a link");
    EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"a.txt", "link.txt"}));
    ASSERT_FALSE(prompts.progress.empty());
    EXPECT_EQ(prompts.progress.front().filesTotal, 2u);
    EXPECT_EQ(prompts.progress.front().bytesTotal, 5u + 13u);
    EXPECT_EQ(prompts.progress.back().currentFile, tree.path("s/link.txt"));
    EXPECT_EQ(prompts.progress.back().filesDone, 1u);
}

TEST(FileCopy, ManyFilesInSeveralFoldersAllArriveWithTheirTimes) {
    TestTree tree;
    std::vector<FileOperationItem> items;
    for (int i = 0; i < 600; ++i) {
        std::string name = "f" + std::to_string(i);
        tree.file("s/" + name, kOld + i, i, name);
        items.push_back({tree.path("s/" + name), tree.path((i % 2 ? "t/odd/" : "t/even/") + name)});
    }
    ScriptedPrompts prompts;
    EXPECT_FALSE(RunFileOperation(CopyRequest(items, kQuiet), prompts).aborted);
    EXPECT_EQ(Names(tree.path("t/odd")).size() + Names(tree.path("t/even")).size(), 600u);
    for (int i = 0; i < 600; i += 97) {
        const std::string& copy = items[i].destination;
        EXPECT_EQ(ReadFile(copy), "f" + std::to_string(i));
        EXPECT_EQ(StatOf(copy).st_mtim.tv_sec, kOld + i);
        EXPECT_EQ(StatOf(copy).st_mtim.tv_nsec, i);
    }
}

struct ReplaceCase {
    const char* label;
    std::vector<ConfirmAnswer> answers;
    std::size_t questions;
    bool firstReplaced;
    bool secondReplaced;
    bool aborted;
};

TEST(FileCopy, OverwriteAnswers) {
    const ReplaceCase cases[] = {
        {"yes, yes", {ConfirmAnswer::Yes, ConfirmAnswer::Yes}, 2, true, true, false},
        {"yes to all", {ConfirmAnswer::YesToAll}, 1, true, true, false},
        {"no, yes", {ConfirmAnswer::No, ConfirmAnswer::Yes}, 2, false, true, true},
        {"cancel", {ConfirmAnswer::Cancel}, 1, false, false, true},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.label);
        TestTree tree;
        tree.file("s/1", kNew, 0, "new 1");
        tree.file("s/2", kNew, 0, "new 2");
        tree.file("t/1", kOld, 0, "old 1");
        tree.file("t/2", kOld, 0, "old 2");
        ScriptedPrompts prompts;
        prompts.confirmAnswers.assign(c.answers.begin(), c.answers.end());

        auto result = RunFileOperation(
            CopyRequest({{tree.path("s/1"), tree.path("t/1")}, {tree.path("s/2"), tree.path("t/2")}}, 0),
            prompts);

        EXPECT_EQ(result.aborted, c.aborted);
        EXPECT_EQ(prompts.questions.size(), c.questions);
        EXPECT_EQ(prompts.questions.front(), "replace " + tree.path("t/1"));
        EXPECT_EQ(ReadFile(tree.path("t/1")), c.firstReplaced ? "new 1" : "old 1");
        EXPECT_EQ(ReadFile(tree.path("t/2")), c.secondReplaced ? "new 2" : "old 2");
        EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"1", "2"}));
    }
}

// A file without any write permission is replaced like any other; the question, when one is asked, says
// that it is read-only.
TEST(FileCopy, AReadOnlyFileIsReplacedAndTheQuestionSaysItIsReadOnly) {
    const struct {
        std::string name;
        mode_t mode;
        bool readOnly;
    } files[] = {{"locked", 0444, true}, {"owner", 0400, true}, {"open", 0464, false}};
    for (std::uint32_t flags : {0u, FOF_NOCONFIRMATION}) {
        SCOPED_TRACE(flags);
        TestTree tree;
        std::vector<FileOperationItem> items;
        std::vector<std::string> asked;
        for (const auto& file : files) {
            tree.file("s/" + file.name, kNew, 0, "new " + file.name);
            tree.file("t/" + file.name, kOld, 0, "old");
            ::chmod(tree.path("t/" + file.name).c_str(), file.mode);
            items.push_back({tree.path("s/" + file.name), tree.path("t/" + file.name)});
            asked.push_back("replace " + items.back().destination + (file.readOnly ? " read-only" : ""));
        }
        ScriptedPrompts prompts;
        prompts.confirmAnswers.assign(items.size(), ConfirmAnswer::Yes);

        EXPECT_FALSE(RunFileOperation(CopyRequest(items, flags), prompts).aborted);

        EXPECT_EQ(prompts.questions, flags ? std::vector<std::string>{} : asked);
        for (const FileOperationItem& item : items)
            EXPECT_EQ(ReadFile(item.destination), ReadFile(item.source));
    }
}

TEST(FileCopy, NoConfirmationReplacesWithoutAsking) {
    TestTree tree;
    tree.file("s/a", kNew, 0, "new");
    tree.file("t/a", kOld, 0, "old");
    ScriptedPrompts prompts;
    EXPECT_FALSE(
        RunFileOperation(CopyRequest({{tree.path("s/a"), tree.path("t/a")}}, FOF_NOCONFIRMATION), prompts)
            .aborted);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(ReadFile(tree.path("t/a")), "new");
}

TEST(FileCopy, MissingFoldersAreCreatedAfterOneQuestionEach) {
    TestTree tree;
    tree.file("s/a", kOld, 0, "a");
    tree.file("s/b", kOld, 0, "b");
    tree.file("s/c", kOld, 0, "c");
    tree.folder("t");
    auto request = CopyRequest({{tree.path("s/a"), tree.path("t/x/y/z/a")},
                                {tree.path("s/b"), tree.path("t/x/y/z/b")},
                                {tree.path("s/c"), tree.path("t/w/c")}},
                               FOF_NOCONFIRMATION);
    {
        ScriptedPrompts prompts;
        prompts.confirmAnswers = {ConfirmAnswer::Yes, ConfirmAnswer::Yes};
        EXPECT_FALSE(RunFileOperation(request, prompts).aborted);
        EXPECT_EQ(prompts.questions,
                  (std::vector<std::string>{"folder " + tree.path("t/x/y/z"), "folder " + tree.path("t/w")}));
        EXPECT_EQ(ReadFile(tree.path("t/x/y/z/b")), "b");
        EXPECT_EQ(ReadFile(tree.path("t/w/c")), "c");
    }
    std::filesystem::remove_all(tree.path("t/x"));
    std::filesystem::remove_all(tree.path("t/w"));
    {
        // No skips every file bound for that folder without asking again; the next folder is still asked.
        ScriptedPrompts prompts;
        prompts.confirmAnswers = {ConfirmAnswer::No, ConfirmAnswer::Yes};
        EXPECT_TRUE(RunFileOperation(request, prompts).aborted);
        EXPECT_EQ(prompts.questions,
                  (std::vector<std::string>{"folder " + tree.path("t/x/y/z"), "folder " + tree.path("t/w")}));
        EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"w"}));
    }
    std::filesystem::remove_all(tree.path("t/w"));
    {
        ScriptedPrompts prompts;
        request.flags |= FOF_NOCONFIRMMKDIR;
        EXPECT_FALSE(RunFileOperation(request, prompts).aborted);
        EXPECT_TRUE(prompts.questions.empty());
        EXPECT_EQ(ReadFile(tree.path("t/x/y/z/a")), "a");
    }
}

TEST(FileCopy, NeverReplacesANewerDestination) {
    TestTree tree;
    tree.file("s/newer", kOld, 0, "source");
    tree.file("t/newer", kOld, 1, "newer target");
    tree.file("s/same", kOld, 7, "source");
    tree.file("t/same", kOld, 7, "same time");
    ScriptedPrompts prompts;
    auto result = RunFileOperation(CopyRequest({{tree.path("s/newer"), tree.path("t/newer")},
                                                {tree.path("s/same"), tree.path("t/same")}},
                                               kQuiet),
                                   prompts);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(prompts.questions, (std::vector<std::string>{"newer " + tree.path("t/newer")}));
    EXPECT_EQ(ReadFile(tree.path("t/newer")), "newer target");
    EXPECT_EQ(ReadFile(tree.path("t/same")), "source");
    EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"newer", "same"}));
}

// A file of several chunks, so that progress is reported in the middle of it.
std::string BigContent() {
    return std::string(kCopyChunkBytes * 2 + 12345, 'b');
}

TEST(FileCopy, ADestinationThatBecomesNewerDuringTheCopyIsKept) {
    TestTree tree;
    tree.file("s/big", kNew, 0, BigContent());
    tree.file("t/big", kOld, 0, "old");
    ScriptedPrompts prompts;
    prompts.onProgress = [&](const FileOperationProgress& progress) {
        if (progress.bytesDone > 0) {
            timespec times[2] = {{kNew + 1, 0}, {kNew + 1, 0}};
            ::utimensat(AT_FDCWD, tree.path("t/big").c_str(), times, 0);
        }
        return true;
    };
    EXPECT_TRUE(
        RunFileOperation(CopyRequest({{tree.path("s/big"), tree.path("t/big")}}, kQuiet), prompts).aborted);
    EXPECT_EQ(prompts.questions, (std::vector<std::string>{"newer " + tree.path("t/big")}));
    EXPECT_EQ(ReadFile(tree.path("t/big")), "old");
    EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"big"}));
}

TEST(FileCopy, CancelInTheMiddleOfAFileLeavesTheOldDestinationAndNothingElse) {
    TestTree tree;
    tree.file("s/small", kNew, 0, "small");
    tree.file("s/big", kNew, 0, BigContent());
    tree.file("s/after", kNew, 0, "after");
    tree.file("t/big", kOld, 0, "old");
    ScriptedPrompts prompts;
    prompts.onProgress = [](const FileOperationProgress& progress) {
        return progress.bytesDone < 5 + kCopyChunkBytes;
    };
    auto result = RunFileOperation(CopyRequest({{tree.path("s/small"), tree.path("t/small")},
                                                {tree.path("s/big"), tree.path("t/big")},
                                                {tree.path("s/after"), tree.path("t/after")}},
                                               kQuiet),
                                   prompts);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(ReadFile(tree.path("t/big")), "old");
    // The small file waited for its group's flush and goes with the cancelled request.
    EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"big"}));
    EXPECT_EQ(prompts.progress.back().currentFile, tree.path("s/big"));
}

TEST(FileCopy, AFullDiskLeavesTheOldDestinationIntact) {
    TestTree tree;
    tree.folder("t");
    ScopedTmpfs disk(tree.path("t"), "size=1m");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    tree.file("s/big", kNew, 0, std::string(3u << 20, 'x'));
    tree.file("t/big", kOld, 0, "old");
    ScriptedPrompts prompts;
    prompts.errorAnswers = {ErrorAnswer::Skip};
    EXPECT_TRUE(
        RunFileOperation(CopyRequest({{tree.path("s/big"), tree.path("t/big")}}, kQuiet), prompts).aborted);
    EXPECT_EQ(prompts.questions, (std::vector<std::string>{"error " + tree.path("t/big") +
                                                           ": No space left on device, or skip all"}));
    EXPECT_EQ(ReadFile(tree.path("t/big")), "old");
    EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"big"}));
}

TEST(FileCopy, PerFileErrorsNameTheFileAndTheSystemsReason) {
    TestTree tree;
    tree.symlink("s/dangling", "gone");
    tree.folder("s/folder");
    tree.file("s/ok", kOld, 0, "ok");
    tree.folder("t");
    const std::string longName(300, 'n');
    struct Case {
        std::string source;
        std::string destination;
        std::string question;
    };
    const Case cases[] = {
        {tree.path("s/missing"), tree.path("t/missing"),
         "error " + tree.path("s/missing") + ": No such file or directory"},
        {tree.path("s/dangling"), tree.path("t/dangling"),
         "error " + tree.path("s/dangling") + ": No such file or directory"},
        {tree.path("s/folder"), tree.path("t/folder"), "error " + tree.path("s/folder") + ": Is a directory"},
        {tree.path("s/ok"), tree.path("t/" + longName),
         "error " + tree.path("t/" + longName) + ": File name too long"},
        {tree.path("s/ok"), "ok", "error ok: No destination folder"},
        {tree.path("s/ok"), "", "error " + tree.path("s/ok") + ": No destination folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        ScriptedPrompts prompts;
        prompts.errorAnswers = {ErrorAnswer::Skip};
        EXPECT_TRUE(RunFileOperation(CopyRequest({{c.source, c.destination}}, kQuiet), prompts).aborted);
        EXPECT_EQ(prompts.questions, std::vector<std::string>{c.question});
        EXPECT_TRUE(Names(tree.path("t")).empty());
    }
    EXPECT_FALSE(std::filesystem::exists("ok"));
}

// The reasons of the program's own reach the user in the user's language, as the system's do.
TEST(FileCopy, TheProgramsOwnReasonsGoThroughTheTranslationHooks) {
    TestTree tree;
    tree.file("s/ok", kOld, 0, "ok");
    tree.folder("t");
    ASSERT_EQ(::mkfifo(tree.path("s/pipe").c_str(), 0600), 0);
    SetTranslationHooks({[](const char* text) { return "<" + std::string(text) + ">"; },
                         [](const char*, const char* plural, unsigned long) { return std::string(plural); }});
    const struct {
        FileOperationRequest request;
        std::string question;
    } cases[] = {
        {CopyRequest({{tree.path("s/ok"), "ok"}}, kQuiet), "error ok: <No destination folder>"},
        {CopyRequest({{"s/ok", tree.path("t/ok")}}, kQuiet), "error s/ok: <Not a full path>"},
        {CopyRequest({{tree.path("s/pipe"), tree.path("t/pipe")}}, kQuiet),
         "error " + tree.path("s/pipe") + ": <Not a regular file>"},
        {DeleteRequest({"s/ok"}, kQuiet), "error s/ok: <Not a full path>"},
    };
    std::vector<std::vector<std::string>> questions;
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        prompts.errorAnswers = {ErrorAnswer::Skip};
        RunFileOperation(c.request, prompts);
        questions.push_back(prompts.questions);
    }
    SetTranslationHooks({});
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(questions[i], std::vector<std::string>{cases[i].question}) << i;
}

TEST(FileCopy, RetryCopiesTheFileOnceItIsThere) {
    TestTree tree;
    tree.folder("t");
    ScriptedPrompts prompts;
    prompts.onError = [&] { tree.file("s/late", kOld, 0, "late"); };
    prompts.errorAnswers = {ErrorAnswer::Retry};
    EXPECT_FALSE(
        RunFileOperation(CopyRequest({{tree.path("s/late"), tree.path("t/late")}}, kQuiet), prompts).aborted);
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(ReadFile(tree.path("t/late")), "late");
}

TEST(FileCopy, CancelOnAnErrorStopsTheRequest) {
    TestTree tree;
    tree.file("s/b", kOld, 0, "b");
    tree.folder("t");
    ScriptedPrompts prompts; // no answers queued: Cancel
    EXPECT_TRUE(
        RunFileOperation(
            CopyRequest({{tree.path("s/a"), tree.path("t/a")}, {tree.path("s/b"), tree.path("t/b")}}, kQuiet),
            prompts)
            .aborted);
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(Names(tree.path("t")).empty());
}

TEST(FileCopy, OddNamesAreCopiedAndDeletedUnderExactlyTheirOwnBytes) {
    const std::string names[] = {
        "with space", "new\nline",          "quote\"'s",   "star*", "what?", "back\\slash",
        "-leading",   "\xff\xfe not utf-8", "caf\xc3\xa9", " ",     "*.*",   ".hidden-but-asked",
    };
    TestTree tree;
    tree.folder("t");
    std::vector<FileOperationItem> items;
    std::vector<std::string> sources;
    for (const std::string& name : names) {
        tree.file("s/" + name, kOld, 0, name);
        items.push_back({tree.path("s/" + name), tree.path("t/" + name)});
        sources.push_back(tree.path("s/" + name));
    }
    ScriptedPrompts prompts;
    EXPECT_FALSE(RunFileOperation(CopyRequest(items, kQuiet), prompts).aborted);
    std::vector<std::string> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(tree.path("t")), expected);
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(tree.path("t/" + name)), name);

    EXPECT_FALSE(RunFileOperation(DeleteRequest(sources, FOF_NOCONFIRMATION), prompts).aborted);
    EXPECT_TRUE(Names(tree.path("s")).empty());
    EXPECT_EQ(Names(tree.path("t")), expected);
}

TEST(FileCopy, TheDestinationsOwnSpellingIsUsed) {
    TestTree tree;
    tree.file("s/Report.TXT", kNew, 0, "new");
    tree.file("t/report.txt", kOld, 0, "old");
    ScriptedPrompts prompts;
    RunFileOperation(CopyRequest({{tree.path("s/Report.TXT"), tree.path("t/report.txt")}}, kQuiet), prompts);
    EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"report.txt"}));
    EXPECT_EQ(ReadFile(tree.path("t/report.txt")), "new");
}

TEST(FileCopy, LeftoverTemporariesGoUnlessAnotherCopyHoldsThem) {
    TestTree tree;
    tree.file("s/a", kOld, 0, "a");
    tree.file("t/.quendril-copy-AAAAAA", kOld, 0, "crashed copy");
    tree.file("t/.quendril-copy-BBBBBB", kOld, 0, "running copy");
    tree.file("t/.quendril-copy-not-mine", kOld, 0, "someone else's");
    tree.file("t/.hidden", kOld, 0, "hidden");
    UniqueFd running(::open(tree.path("t/.quendril-copy-BBBBBB").c_str(), O_RDONLY));
    ASSERT_EQ(::flock(running.Get(), LOCK_EX), 0);

    ScriptedPrompts prompts;
    EXPECT_FALSE(
        RunFileOperation(CopyRequest({{tree.path("s/a"), tree.path("t/a")}}, kQuiet), prompts).aborted);
    EXPECT_EQ(Names(tree.path("t")),
              (std::vector<std::string>{".hidden", ".quendril-copy-BBBBBB", ".quendril-copy-not-mine", "a"}));
    EXPECT_TRUE(IsHiddenTemporaryName(".quendril-copy-x1Y2z3"));
    EXPECT_FALSE(IsHiddenTemporaryName(".quendril-copy-x1Y2z"));
    EXPECT_FALSE(IsHiddenTemporaryName("quendril-copy-x1Y2z3"));
}

TEST(FileCopy, AReplacedFileGoesToTheTrash) {
    TestTree tree;
    tree.file("s/kept.txt", kNew, 0, "new");
    tree.file("t/kept.txt", kOld, 0, "old");
    ScriptedPrompts prompts;
    EXPECT_FALSE(RunFileOperation(CopyRequest({{tree.path("s/kept.txt"), tree.path("t/kept.txt")}},
                                              kQuiet | FOF_ALLOWUNDO),
                                  prompts)
                     .aborted);
    EXPECT_EQ(ReadFile(tree.path("t/kept.txt")), "new");
    EXPECT_EQ(ReadFile(TrashFolder() + "/files/kept.txt"), "old");
    EXPECT_NE(ReadFile(TrashFolder() + "/info/kept.txt.trashinfo").find("Path=" + tree.path("t/kept.txt")),
              std::string::npos);
}

TEST(FileCopy, WithoutATrashReplacingPermanentlyIsAskedFirst) {
    TestTree tree;
    tree.folder("t");
    ScopedTmpfs disk(tree.path("t"), "size=4m");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    tree.file("s/a", kNew, 0, "new a");
    tree.file("s/b", kNew, 0, "new b");
    tree.file("t/a", kOld, 0, "old a");
    tree.file("t/b", kOld, 0, "old b");
    auto request = CopyRequest({{tree.path("s/a"), tree.path("t/a")}, {tree.path("s/b"), tree.path("t/b")}},
                               kQuiet | FOF_ALLOWUNDO);
    ScriptedPrompts prompts;
    prompts.confirmAnswers = {ConfirmAnswer::No, ConfirmAnswer::Yes};
    EXPECT_TRUE(RunFileOperation(request, prompts).aborted);
    EXPECT_EQ(prompts.questions, (std::vector<std::string>{"permanent " + tree.path("t/a") + " replacing",
                                                           "permanent " + tree.path("t/b") + " replacing"}));
    EXPECT_EQ(ReadFile(tree.path("t/a")), "old a");
    EXPECT_EQ(ReadFile(tree.path("t/b")), "new b");
    EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"a", "b"}));
}

} // namespace
