// SIGTERM, SIGINT and SIGHUP sent to the copy and scan tools, started as child processes: what each
// leaves behind.

#include "tests/support/signal_test_support.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::time_t kOld = 1600000000;

// Starts the program with the three signals at their defaults, its output to outputFd (-1: inherited).
pid_t StartChild(std::vector<std::string> arguments, int outputFd = -1) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// The child's exit status, or -1 when a signal killed it.
int ExitStatus(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(TerminationSignals, MidFileTheCopyToolRemovesItsTemporaryKeepsTheOldFileAndExitsNonZero) {
    TestTree tree;
    tree.folder("src");
    ASSERT_TRUE(WriteBigFile(tree.path("src/big"), kBigFileSize));
    tree.file("dst/big", kOld, 0, "old");
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t copy = StartChild({QUENDRIL_COPY_TOOL, tree.path("src"), tree.path("dst")});
        ASSERT_GT(copy, 0);
        const bool midFile = PollUntil([&] { return HasCopyTemporary(tree.path("dst")); });
        ::kill(copy, signal);
        ASSERT_TRUE(midFile) << "no temporary appeared";
        EXPECT_EQ(ExitStatus(copy), 128 + signal) << strsignal(signal);
        EXPECT_EQ(Names(tree.path("dst")), std::vector<std::string>{"big"}) << strsignal(signal);
        EXPECT_EQ(ReadFile(tree.path("dst/big")), "old") << strsignal(signal);
        EXPECT_EQ(StatOf(tree.path("dst/big")).st_mtim.tv_sec, kOld) << strsignal(signal);
    }
    EXPECT_EQ(Names(TrashFolder() + "/files"), std::vector<std::string>{})
        << "the old file went to the Trash";
}

TEST(TerminationSignals, TheScanToolRemovesItsSettingsFolderAndTheNextRunOnlyStaleOnes) {
    TestTree tree;
    tree.folder("tmp");
    tree.folder("dst");
    // Enough rows that the report fills the pipe nobody reads, so the run is still going at the signal.
    for (int i = 0; i < 2000; ++i)
        tree.file("src/a file with a long name to fill the report quickly " + std::to_string(i), kOld);
    tree.file("tmp/quendril-scan-killed/Brenvik/Quendril/settings.sqlite", kOld);
    tree.folder("tmp/quendril-scan-running");
    UniqueFd running(::open(tree.path("tmp/quendril-scan-running").c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_EQ(::flock(running.Get(), LOCK_EX), 0);
    tree.file("elsewhere/kept", kOld);
    tree.symlink("tmp/quendril-scan-link", tree.path("elsewhere"));
    const std::vector<std::string> kept{"quendril-scan-link", "quendril-scan-running"};

    ScopedEnv temporary("TMPDIR", tree.path("tmp").c_str());
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    const pid_t scan = StartChild({QUENDRIL_SCAN_TOOL, tree.path("src"), tree.path("dst"), "*.*"}, output[1]);
    ::close(output[1]);
    ASSERT_GT(scan, 0);
    // Started: the killed run's folder is gone and the run's own is there.
    const bool started = PollUntil([&] {
        std::vector<std::string> names = Names(tree.path("tmp"));
        return names.size() == 3 &&
               std::find(names.begin(), names.end(), "quendril-scan-killed") == names.end();
    });
    ::kill(scan, SIGTERM);
    const int status = ExitStatus(scan);
    ::close(output[0]);
    ASSERT_TRUE(started) << "the run did not clean up or make its folder";
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(Names(tree.path("tmp")), kept);
    EXPECT_EQ(Names(tree.path("elsewhere")), std::vector<std::string>{"kept"});
}

} // namespace
