#include "core/fileops/copy_request.h"
#include "core/fileops/folder_beneath.h"
#include "core/fileops/hidden_temporary.h"
#include "tests/support/file_operation_fixture.h"
#include "tests/support/test_env.h"

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// Replacing and deleting where the surroundings work against the copy: no usable Trash, folders renamed
// or swapped for links while a request runs, the process killed between the two steps of a replace.

namespace {

constexpr std::time_t kOld = 1'600'000'000;
constexpr std::time_t kNew = 1'700'000'000;
constexpr std::uint32_t kQuiet = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

TEST(FileReplaceSafety, WithoutAHomeFolderNothingIsReplacedOrDeletedForGoodUnasked) {
    TestTree tree;
    const std::string home = tree.path("no-such-home");
    ScopedEnv noHome("HOME", home.c_str());
    ScopedEnv noData("XDG_DATA_HOME", "");
    tree.file("s/a.txt", kNew, 0, "new");
    tree.file("t/a.txt", kOld, 0, "old");
    tree.file("t/gone.txt", kOld, 0, "keep me");

    ScriptedPrompts copyPrompts;
    copyPrompts.confirmAnswers = {ConfirmAnswer::No};
    EXPECT_TRUE(
        RunFileOperation(CopyRequest({{tree.path("s/a.txt"), tree.path("t/a.txt")}}, kQuiet | FOF_ALLOWUNDO),
                         copyPrompts)
            .aborted);
    EXPECT_EQ(copyPrompts.questions,
              (std::vector<std::string>{"permanent " + tree.path("t/a.txt") + " replacing"}));
    EXPECT_EQ(ReadFile(tree.path("t/a.txt")), "old");

    ScriptedPrompts deletePrompts;
    deletePrompts.confirmAnswers = {ConfirmAnswer::No};
    EXPECT_TRUE(
        RunFileOperation(DeleteRequest({tree.path("t/gone.txt")}, kQuiet | FOF_ALLOWUNDO), deletePrompts)
            .aborted);
    EXPECT_EQ(deletePrompts.questions, (std::vector<std::string>{"permanent " + tree.path("t/gone.txt")}));
    EXPECT_EQ(ReadFile(tree.path("t/gone.txt")), "keep me");
    EXPECT_FALSE(std::filesystem::exists(home)) << "a missing home folder is never made";
}

// The destination folder renamed once the copies into it are under way: the copies follow the folder,
// and the old files they replace go to the Trash from where the folder now is.
TEST(FileReplaceSafety, AFolderRenamedDuringTheRequestKeepsEveryOldFileInTheTrash) {
    TestTree tree;
    for (const char* name : {"a.txt", "b.txt"}) {
        tree.file(std::string("s/") + name, kNew, 0, std::string("new ") + name);
        tree.file(std::string("t/d/") + name, kOld, 0, std::string("old ") + name);
    }
    ScriptedPrompts prompts;
    prompts.onProgress = [&](const FileOperationProgress& progress) {
        if (progress.currentFile == tree.path("s/b.txt") && std::filesystem::exists(tree.path("t/d")))
            std::filesystem::rename(tree.path("t/d"), tree.path("t/e"));
        return true;
    };
    auto request = CopyRequest(
        {{tree.path("s/a.txt"), tree.path("t/d/a.txt")}, {tree.path("s/b.txt"), tree.path("t/d/b.txt")}},
        kQuiet | FOF_ALLOWUNDO);
    EXPECT_FALSE(RunFileOperation(request, prompts).aborted);
    for (const char* name : {"a.txt", "b.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadFile(tree.path("t/e/") + name), std::string("new ") + name);
        EXPECT_EQ(ReadFile(TrashFolder() + "/files/" + name), std::string("old ") + name);
        EXPECT_NE(
            ReadFile(TrashFolder() + "/info/" + name + ".trashinfo").find("Path=" + tree.path("t/e/") + name),
            std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(tree.path("t/d")));
}

// A folder below the destination swapped for a link to another place just before the copy reaches it:
// the copy stops there with an error naming the link, and the other place is not touched.
TEST(FileReplaceSafety, AFolderSwappedForALinkIsNeverCopiedThrough) {
    struct Case {
        const char* destination; // below t/sub, which becomes the link
        bool makesFolder;
    };
    for (const Case& test : {Case{"t/sub/x.txt", false}, Case{"t/sub/new/x.txt", true}}) {
        SCOPED_TRACE(test.destination);
        TestTree tree;
        WorkerCountScope serial(0); // the swap lands before the folder is first opened
        tree.file("s/x.txt", kNew, 0, "new");
        tree.file("t/sub/x.txt", kOld, 0, "old");
        tree.file("elsewhere/x.txt", kOld, 0, "elsewhere");
        tree.file("elsewhere/new/x.txt", kOld, 0, "elsewhere too");
        ScriptedPrompts prompts;
        prompts.onProgress = [&](const FileOperationProgress&) {
            if (!std::filesystem::is_symlink(tree.path("t/sub"))) {
                std::filesystem::rename(tree.path("t/sub"), tree.path("t/real"));
                std::filesystem::create_directory_symlink(tree.path("elsewhere"), tree.path("t/sub"));
            }
            return true;
        };
        FileOperationRequest request =
            CopyRequest({{tree.path("s/x.txt"), tree.path(test.destination)}}, kQuiet | FOF_ALLOWUNDO);
        request.destinationFolder = tree.path("t");
        EXPECT_TRUE(RunFileOperation(request, prompts).aborted);
        EXPECT_EQ(prompts.questions,
                  (std::vector<std::string>{"error " + tree.path("t/sub") + ": " + kFolderIsLinkText}));
        EXPECT_EQ(ReadFile(tree.path("elsewhere/x.txt")), "elsewhere");
        EXPECT_EQ(ReadFile(tree.path("elsewhere/new/x.txt")), "elsewhere too");
        EXPECT_EQ(Names(tree.path("elsewhere")), (std::vector<std::string>{"new", "x.txt"}));
        EXPECT_EQ(Names(tree.path("elsewhere/new")), (std::vector<std::string>{"x.txt"}));
        EXPECT_EQ(ReadFile(tree.path("t/real/x.txt")), "old");
        EXPECT_FALSE(std::filesystem::exists(TrashFolder() + "/files/x.txt"));
    }
}

// Killed between keeping the old file in the Trash and renaming the copy over it: the name still holds
// the old file, and the Trash a second link to it.
TEST(FileReplaceSafety, AKillBetweenTheTwoStepsOfAReplaceNeverLeavesTheNameEmpty) {
    TestTree tree;
    tree.file("s/killed.txt", kNew, 0, "new");
    tree.file("t/killed.txt", kOld, 0, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetReplaceStepHook([] { ::raise(SIGKILL); });
        ScriptedPrompts prompts;
        RunFileOperation(
            CopyRequest({{tree.path("s/killed.txt"), tree.path("t/killed.txt")}}, kQuiet | FOF_ALLOWUNDO),
            prompts);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the replace never reached its second step";
    EXPECT_EQ(ReadFile(tree.path("t/killed.txt")), "old");
    EXPECT_EQ(ReadFile(TrashFolder() + "/files/killed.txt"), "old");
    EXPECT_EQ(StatOf(tree.path("t/killed.txt")).st_ino, StatOf(TrashFolder() + "/files/killed.txt").st_ino);
}

// A disk mounted elsewhere than the home folder's keeps its replaced and deleted files in a Trash of its
// own at its top, so that nothing is copied across disks; a bind mount stands in for the second disk.
TEST(FileReplaceSafety, FilesOnAnotherMountGoToThatMountsOwnTrash) {
    TestTree tree;
    tree.file("s/mounted.txt", kNew, 0, "new");
    tree.file("disk/sub/mounted.txt", kOld, 0, "old");
    tree.file("disk/sub/removed.txt", kOld, 0, "deleted");
    tree.folder("mnt");
    if (::mount(tree.path("disk").c_str(), tree.path("mnt").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here";
    ScriptedPrompts prompts;
    EXPECT_FALSE(
        RunFileOperation(CopyRequest({{tree.path("s/mounted.txt"), tree.path("mnt/sub/mounted.txt")}},
                                     kQuiet | FOF_ALLOWUNDO),
                         prompts)
            .aborted);
    EXPECT_FALSE(
        RunFileOperation(DeleteRequest({tree.path("mnt/sub/removed.txt")}, kQuiet | FOF_ALLOWUNDO), prompts)
            .aborted);
    ::umount2(tree.path("mnt").c_str(), MNT_DETACH);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{});
    const std::string trash = tree.path("disk/.Trash-" + std::to_string(::getuid()));
    EXPECT_EQ(ReadFile(tree.path("disk/sub/mounted.txt")), "new");
    EXPECT_EQ(ReadFile(trash + "/files/mounted.txt"), "old");
    EXPECT_EQ(ReadFile(trash + "/files/removed.txt"), "deleted");
    EXPECT_NE(ReadFile(trash + "/info/mounted.txt.trashinfo").find("\nPath=sub/mounted.txt\n"),
              std::string::npos);
    EXPECT_EQ(StatOf(trash).st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(TrashFolder() + "/files/mounted.txt"));
}

// The destination folder the step hooks below act in, and whether they have acted yet: a hook acts once.
std::string g_hookFolder;
bool g_hookActed = false;

// Runs a request with hook called right before the copy takes its destination name.
class StepHookScope {
public:
    StepHookScope(const std::string& folder, void (*hook)()) {
        g_hookFolder = folder;
        g_hookActed = false;
        SetReplaceStepHook(hook);
    }
    ~StepHookScope() { SetReplaceStepHook(nullptr); }
    StepHookScope(const StepHookScope&) = delete;
    StepHookScope& operator=(const StepHookScope&) = delete;
};

// The hidden temporary a copy is waiting under in the hook's folder; empty when there is none.
std::string TemporaryIn(const std::string& folder) {
    for (const std::string& name : Names(folder))
        if (IsHiddenTemporaryName(name))
            return name;
    return {};
}

// An editor's save: the new text written to a file of its own, then renamed over a.txt.
void SaveOverDestination() {
    if (std::exchange(g_hookActed, true))
        return;
    const std::string saved = g_hookFolder + "/.a.txt.saving";
    std::ofstream(saved) << "saved";
    std::filesystem::rename(saved, g_hookFolder + "/a.txt");
}

// The temporary's name replaced by a link to a file outside the destination folder.
void PlantLinkOverTemporary() {
    if (std::exchange(g_hookActed, true))
        return;
    const std::string temporary = TemporaryIn(g_hookFolder);
    ASSERT_FALSE(temporary.empty());
    const std::string planted = g_hookFolder + "/.planted";
    std::filesystem::create_symlink(std::filesystem::path(g_hookFolder).parent_path() / "outside/old.txt",
                                    planted);
    std::filesystem::rename(planted, g_hookFolder + "/" + temporary);
}

// What a copy request answered and asked, and whether the step hook acted.
struct CopyOutcome {
    bool aborted = false;
    bool hookActed = false;
    std::vector<std::string> questions;
};

// Makes renameat2 fail with EINVAL for the given flags, as on a file system that does not have them. A
// filter cannot be taken off again, so only a child process installs it.
bool RefuseRenameFlags(unsigned flags) {
#if defined(__x86_64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])), // the flags' low half
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, flags, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// Runs the request here, or where refusedFlags is not 0, in a child process whose renameat2 refuses them.
CopyOutcome RunCopy(const FileOperationRequest& request, unsigned refusedFlags) {
    CopyOutcome outcome;
    if (refusedFlags == 0) {
        ScriptedPrompts prompts;
        outcome.aborted = RunFileOperation(request, prompts).aborted;
        outcome.hookActed = g_hookActed;
        outcome.questions = prompts.questions;
        return outcome;
    }
    int channel[2];
    if (::pipe(channel) != 0)
        return outcome;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report = "refused\n";
        if (RefuseRenameFlags(refusedFlags)) {
            ScriptedPrompts prompts;
            const bool aborted = RunFileOperation(request, prompts).aborted;
            report =
                std::string(aborted ? "aborted" : "done") + "\n" + (g_hookActed ? "acted" : "idle") + "\n";
            for (const std::string& question : prompts.questions)
                report += question + "\n";
        }
        ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    std::istringstream lines(report);
    std::string line;
    std::getline(lines, line);
    EXPECT_NE(line, "refused") << "no seccomp filter could be installed";
    outcome.aborted = line == "aborted";
    std::getline(lines, line);
    outcome.hookActed = line == "acted";
    while (std::getline(lines, line))
        outcome.questions.push_back(line);
    return outcome;
}

struct TakeNameCase {
    const char* label;
    bool destinationExists;
    std::uint32_t flags;
    unsigned refusedRenameFlags; // what the file system is made to lack
};
constexpr TakeNameCase kTakeNameCases[] = {
    {"replace, old file to the Trash", true, kQuiet | FOF_ALLOWUNDO, 0},
    {"replace for good", true, kQuiet, 0},
    {"new file", false, kQuiet | FOF_ALLOWUNDO, 0},
    {"replace without exchange", true, kQuiet | FOF_ALLOWUNDO, RENAME_EXCHANGE},
    {"replace for good without exchange", true, kQuiet, RENAME_EXCHANGE},
    {"new file without refusal", false, kQuiet | FOF_ALLOWUNDO, RENAME_NOREPLACE},
};

// A save that lands between the checks of the destination and the copy taking its name stays under the
// name; the copy is reported as kept out because the destination changed, and the Trash holds nothing.
TEST(FileReplaceSafety, ASaveDuringTheReplaceStaysUnderTheName) {
    for (const TakeNameCase& test : kTakeNameCases) {
        SCOPED_TRACE(test.label);
        TestTree tree;
        tree.file("s/a.txt", kNew, 0, "new");
        if (test.destinationExists)
            tree.file("t/a.txt", kOld, 0, "old");
        else
            tree.folder("t");
        const std::vector<std::string> trashBefore = Names(TrashFolder() + "/files");
        StepHookScope hook(tree.path("t"), SaveOverDestination);
        CopyOutcome outcome = RunCopy(CopyRequest({{tree.path("s/a.txt"), tree.path("t/a.txt")}}, test.flags),
                                      test.refusedRenameFlags);
        EXPECT_TRUE(outcome.aborted);
        EXPECT_TRUE(outcome.hookActed);
        EXPECT_EQ(outcome.questions, (std::vector<std::string>{"newer " + tree.path("t/a.txt")}));
        EXPECT_EQ(ReadFile(tree.path("t/a.txt")), "saved");
        EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"a.txt"}));
        EXPECT_EQ(Names(TrashFolder() + "/files"), trashBefore);
    }
}

// A link put under the temporary's name while the copy waits never becomes the destination: the old file
// stays a file under its name, the linked file outside is untouched, and the copy is reported as failed.
TEST(FileReplaceSafety, ALinkPlantedOverTheTemporaryNeverBecomesTheDestination) {
    for (const TakeNameCase& test : kTakeNameCases) {
        SCOPED_TRACE(test.label);
        TestTree tree;
        tree.file("s/a.txt", kNew, 0, "new");
        tree.file("outside/old.txt", kOld, 0, "outside");
        if (test.destinationExists)
            tree.file("t/a.txt", kOld, 0, "old");
        else
            tree.folder("t");
        const std::vector<std::string> trashBefore = Names(TrashFolder() + "/files");
        StepHookScope hook(tree.path("t"), PlantLinkOverTemporary);
        CopyOutcome outcome = RunCopy(CopyRequest({{tree.path("s/a.txt"), tree.path("t/a.txt")}}, test.flags),
                                      test.refusedRenameFlags);
        EXPECT_TRUE(outcome.aborted);
        EXPECT_TRUE(outcome.hookActed);
        EXPECT_EQ(outcome.questions, (std::vector<std::string>{"error " + tree.path("t/a.txt") + ": " +
                                                               kTemporaryReplacedText}));
        if (test.destinationExists) {
            EXPECT_FALSE(std::filesystem::is_symlink(tree.path("t/a.txt")));
            EXPECT_EQ(ReadFile(tree.path("t/a.txt")), "old");
        } else {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tree.path("t/a.txt"))));
        }
        EXPECT_EQ(ReadFile(tree.path("outside/old.txt")), "outside");
        EXPECT_EQ(Names(tree.path("outside")), (std::vector<std::string>{"old.txt"}));
        EXPECT_EQ(StatOf(tree.path("outside/old.txt")).st_mtime, kOld);
        // The planted link is not the copy's to remove; the copy's own file is gone with its name.
        const std::string planted = TemporaryIn(tree.path("t"));
        EXPECT_TRUE(std::filesystem::is_symlink(tree.path("t/" + planted)));
        EXPECT_EQ(Names(tree.path("t")).size(), test.destinationExists ? 2u : 1u);
        EXPECT_EQ(Names(TrashFolder() + "/files"), trashBefore);
    }
}

// Undisturbed, a copy takes its name on every file system: over the old file, which goes to the Trash,
// or where nothing was; no temporary is left.
TEST(FileReplaceSafety, UndisturbedTheCopyTakesItsNameWithOrWithoutTheRenameFlags) {
    for (const TakeNameCase& test : kTakeNameCases) {
        SCOPED_TRACE(test.label);
        TestTree tree;
        tree.file("s/a.txt", kNew, 0, "new");
        if (test.destinationExists)
            tree.file("t/a.txt", kOld, 0, "old");
        else
            tree.folder("t");
        const std::vector<std::string> trashBefore = Names(TrashFolder() + "/files");
        CopyOutcome outcome = RunCopy(CopyRequest({{tree.path("s/a.txt"), tree.path("t/a.txt")}}, test.flags),
                                      test.refusedRenameFlags);
        EXPECT_FALSE(outcome.aborted);
        EXPECT_EQ(outcome.questions, std::vector<std::string>{});
        EXPECT_EQ(ReadFile(tree.path("t/a.txt")), "new");
        EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"a.txt"}));
        const std::vector<std::string> trashAfter = Names(TrashFolder() + "/files");
        const bool kept = test.destinationExists && (test.flags & FOF_ALLOWUNDO);
        EXPECT_EQ(trashAfter.size(), trashBefore.size() + (kept ? 1 : 0));
        if (kept) {
            std::vector<std::string> added;
            std::ranges::set_difference(trashAfter, trashBefore, std::back_inserter(added));
            ASSERT_EQ(added.size(), 1u);
            EXPECT_EQ(ReadFile(TrashFolder() + "/files/" + added[0]), "old");
        }
    }
}

} // namespace
