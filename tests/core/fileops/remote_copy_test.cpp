// Copies to and from a server and deletes on it, against a local sftp-server standing in for the SSH
// server: the same promises as locally (a replace keeps the old file in the server's Trash, a destination
// that became newer stays, nothing is left half-done), and what a server without an extension cannot
// promise said before anything is copied.

#include "core/fileops/file_operation_service.h"
#include "core/fileops/remote_trash.h"
#include "tests/support/file_operation_fixture.h"
#include "tests/support/remote_test_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr std::uint32_t kQuiet = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

void Write(const std::string& path, const std::string& content, std::time_t seconds, long nanoseconds = 0) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// What a Trash holds: for each entry of files/, its content and the Path= of its info file.
std::vector<std::pair<std::string, std::string>> TrashEntries(const std::string& trash) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : Names(trash + "/files")) {
        const std::string info = ReadFile(trash + "/info/" + name + ".trashinfo");
        const std::size_t start = info.find("\nPath=");
        entries.emplace_back(ReadFile(trash + "/files/" + name),
                             start == std::string::npos
                                 ? "<no info>"
                                 : info.substr(start + 6, info.find('\n', start + 6) - start - 6));
    }
    return entries;
}

std::string ServerTrash(const RemoteTestServer& server) {
    return server.Home() + "/.local/share/Trash";
}

// A copy request from the local tree's folder s to the server's folder t, as the rows give it.
FileOperationRequest ToServer(const TestTree& tree, const RemoteTestServer& server,
                              const std::vector<std::string>& names, std::uint32_t flags) {
    FileOperationRequest request{.operation = FO_COPY,
                                 .items = {},
                                 .destinationFolder = server.Text("t"),
                                 .flags = flags,
                                 .comparedFolder = server.Text("t"),
                                 .sourceComparedFolder = tree.path("s")};
    for (const std::string& name : names)
        request.items.push_back({tree.path("s/" + name), server.Text("t/" + name)});
    return request;
}

class RemoteCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_tree.path("s"));
        std::filesystem::create_directories(m_server.Path("t"));
    }

    FileOperationResult Run(const FileOperationRequest& request) {
        return RunFileOperation(request, m_prompts, &m_server.Session());
    }

    TestTree m_tree;
    RemoteTestServer m_server;
    ScriptedPrompts m_prompts;
};

TEST_F(RemoteCopyTest, ReplaceKeepsTheOldFileInTheServersTrashAndSetsModeAndTimes) {
    Write(m_tree.path("s/new.txt"), "brand new", 1'700'000'000);
    Write(m_tree.path("s/old.txt"), "second version", 1'700'000'500);
    ::chmod(m_tree.path("s/old.txt").c_str(), 0640);
    Write(m_server.Path("t/old.txt"), "first version", 1'600'000'000);

    FileOperationResult result =
        Run(ToServer(m_tree, m_server, {"new.txt", "old.txt"}, kQuiet | FOF_ALLOWUNDO));

    EXPECT_FALSE(result.aborted);
    EXPECT_EQ(result.done, 2u);
    EXPECT_EQ(ReadFile(m_server.Path("t/new.txt")), "brand new");
    EXPECT_EQ(ReadFile(m_server.Path("t/old.txt")), "second version");
    EXPECT_EQ(StatOf(m_server.Path("t/old.txt")).st_mtim.tv_sec, 1'700'000'500);
    EXPECT_EQ(StatOf(m_server.Path("t/old.txt")).st_mode & 0777, 0640u);
    EXPECT_EQ(Names(m_server.Path("t")), (std::vector<std::string>{"new.txt", "old.txt"})); // no temporary
    EXPECT_EQ(TrashEntries(ServerTrash(m_server)), (std::vector<std::pair<std::string, std::string>>{
                                                       {"first version", m_server.Path("t/old.txt")}}));
    EXPECT_EQ(m_prompts.questions, std::vector<std::string>{});
}

TEST_F(RemoteCopyTest, WhatTheServerCannotCarryIsToldAtTheEnd) {
    Write(m_tree.path("s/whole"), "a", 1'700'000'000);
    Write(m_tree.path("s/fraction"), "b", 1'700'000'000, 500'000'000);
    Write(m_tree.path("s/old"), "c", -100);

    EXPECT_FALSE(Run(ToServer(m_tree, m_server, {"whole", "fraction", "old"}, kQuiet)).aborted);

    EXPECT_EQ(StatOf(m_server.Path("t/fraction")).st_mtim.tv_sec, 1'700'000'000);
    EXPECT_EQ(m_prompts.questions, std::vector<std::string>{"lost on server " + m_server.Text("t/fraction") +
                                                            ", " + m_server.Text("t/old")});
}

TEST_F(RemoteCopyTest, ADestinationNewerThanTheSourceIsKept) {
    Write(m_tree.path("s/a.txt"), "older", 1'600'000'000);
    Write(m_server.Path("t/a.txt"), "newer", 1'700'000'000);

    FileOperationResult result = Run(ToServer(m_tree, m_server, {"a.txt"}, kQuiet | FOF_ALLOWUNDO));

    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(result.keptNewer, 1u);
    EXPECT_EQ(ReadFile(m_server.Path("t/a.txt")), "newer");
    EXPECT_EQ(m_prompts.questions, std::vector<std::string>{"newer " + m_server.Text("t/a.txt")});
    EXPECT_TRUE(TrashEntries(ServerTrash(m_server)).empty());
}

// The step hook's file to save on the server while the copy is made durable.
std::string g_savedMeanwhile;

TEST_F(RemoteCopyTest, ADestinationSavedWhileTheCopyWasMadeStaysAndTheTemporaryGoes) {
    Write(m_tree.path("s/a.txt"), "copy", 1'650'000'000);
    Write(m_server.Path("t/a.txt"), "old", 1'600'000'000);
    g_savedMeanwhile = m_server.Path("t/a.txt");
    SetRemoteStepHook([](RemoteStep step) {
        if (step == RemoteStep::Flushed)
            Write(g_savedMeanwhile, "saved meanwhile", 1'700'000'000);
    });
    FileOperationResult result = Run(ToServer(m_tree, m_server, {"a.txt"}, kQuiet | FOF_ALLOWUNDO));
    SetRemoteStepHook(nullptr);

    EXPECT_EQ(result.keptNewer, 1u);
    EXPECT_EQ(ReadFile(m_server.Path("t/a.txt")), "saved meanwhile");
    EXPECT_EQ(Names(m_server.Path("t")), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(TrashEntries(ServerTrash(m_server)).empty());
}

TEST_F(RemoteCopyTest, AReadOnlyDestinationIsAskedAboutAsSuchAndKeptInTheTrash) {
    Write(m_tree.path("s/a.txt"), "new", 1'700'000'000);
    Write(m_server.Path("t/a.txt"), "old", 1'600'000'000);
    ::chmod(m_server.Path("t/a.txt").c_str(), 0444);
    m_prompts.confirmAnswers = {ConfirmAnswer::Yes};

    EXPECT_FALSE(Run(ToServer(m_tree, m_server, {"a.txt"}, FOF_ALLOWUNDO)).aborted);

    EXPECT_EQ(m_prompts.questions,
              std::vector<std::string>{"replace " + m_server.Text("t/a.txt") + " read-only"});
    EXPECT_EQ(ReadFile(m_server.Path("t/a.txt")), "new");
    const auto entries = TrashEntries(ServerTrash(m_server));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "old");
}

// A server without one extension: what it cannot promise is asked or refused before anything is copied,
// and the new file beside goes in as always.
struct MissingExtensionCase {
    const char* denied;
    std::deque<ConfirmAnswer> answers;
    std::vector<std::string> questions; // with %s for the replaced file's text, %t for its folder's
    const char* replaced;               // the content the replaced name ends with
    bool keptInTrash;
    bool newCopied = true;
};

class RemoteMissingExtensionTest : public ::testing::TestWithParam<MissingExtensionCase> {};

TEST_P(RemoteMissingExtensionTest, IsSaidBeforeTheCopy) {
    const MissingExtensionCase& c = GetParam();
    TestTree tree;
    RemoteTestServer server(c.denied);
    Write(tree.path("s/new"), "fresh", 1'700'000'000);
    Write(tree.path("s/a"), "new", 1'700'000'000);
    Write(server.Path("t/a"), "old", 1'600'000'000);
    ScriptedPrompts prompts;
    prompts.confirmAnswers = c.answers;
    prompts.errorAnswers = {ErrorAnswer::Skip};

    RunFileOperation(ToServer(tree, server, {"new", "a"}, kQuiet | FOF_ALLOWUNDO), prompts,
                     &server.Session());

    std::vector<std::string> expected;
    for (std::string question : c.questions) {
        if (std::size_t at = question.find("%s"); at != std::string::npos)
            question.replace(at, 2, server.Text("t/a"));
        if (std::size_t at = question.find("%t"); at != std::string::npos)
            question.replace(at, 2, server.Text("t"));
        expected.push_back(question);
    }
    EXPECT_EQ(prompts.questions, expected);
    EXPECT_EQ(ReadFile(server.Path("t/new")), c.newCopied ? "fresh" : "<missing>");
    EXPECT_EQ(ReadFile(server.Path("t/a")), c.replaced);
    const std::vector<std::string> names =
        c.newCopied ? std::vector<std::string>{"a", "new"} : std::vector<std::string>{"a"};
    EXPECT_EQ(Names(server.Path("t")), names);
    EXPECT_EQ(TrashEntries(ServerTrash(server)).size(), c.keptInTrash ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RemoteMissingExtensionTest,
    ::testing::Values(
        MissingExtensionCase{"posix-rename",
                             {},
                             {"error %s: The server cannot replace a file in one step (it does not offer "
                              "posix-rename), so the file was not replaced"},
                             "old",
                             false},
        MissingExtensionCase{"hardlink", {ConfirmAnswer::No}, {"permanent %s replacing"}, "old", false},
        MissingExtensionCase{"hardlink", {ConfirmAnswer::Yes}, {"permanent %s replacing"}, "new", false},
        MissingExtensionCase{"statvfs", {ConfirmAnswer::Yes}, {"permanent %s replacing"}, "new", false},
        MissingExtensionCase{"fsync", {ConfirmAnswer::Yes}, {"no flush %t"}, "new", true},
        MissingExtensionCase{"fsync", {ConfirmAnswer::No}, {"no flush %t"}, "old", false, false},
        MissingExtensionCase{"copy-data", {}, {}, "new", true}));

// Names with bytes a text would trip over go to the server, come back and are deleted as they are.
TEST_F(RemoteCopyTest, OddNamesGoThereAndBackAndIntoTheTrash) {
    const std::vector<std::string> names{"line\nbreak", "back\\slash", "bad\xff\xfe", ".hidden", "sp ace%20"};
    for (const std::string& name : names)
        Write(m_tree.path("s/" + name), "content of " + name, 1'700'000'000);

    EXPECT_FALSE(Run(ToServer(m_tree, m_server, names, kQuiet)).aborted);
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(m_server.Path("t/" + name)), "content of " + name);

    std::filesystem::create_directories(m_tree.path("back"));
    FileOperationRequest back{.operation = FO_COPY,
                              .items = {},
                              .destinationFolder = m_tree.path("back"),
                              .flags = kQuiet,
                              .comparedFolder = m_tree.path("back"),
                              .sourceComparedFolder = m_server.Text("t")};
    for (const std::string& name : names)
        back.items.push_back({m_server.Text("t/" + name), m_tree.path("back/" + name)});
    EXPECT_FALSE(Run(back).aborted);
    for (const std::string& name : names) {
        EXPECT_EQ(ReadFile(m_tree.path("back/" + name)), "content of " + name);
        EXPECT_EQ(StatOf(m_tree.path("back/" + name)).st_mtim.tv_sec, 1'700'000'000);
    }

    FileOperationRequest remove{.operation = FO_DELETE,
                                .items = {},
                                .destinationFolder = {},
                                .flags = kQuiet | FOF_ALLOWUNDO,
                                .comparedFolder = m_server.Text("t")};
    for (const std::string& name : names)
        remove.items.push_back({m_server.Text("t/" + name), {}});
    FileOperationResult deleted = Run(remove);
    EXPECT_FALSE(deleted.aborted);
    EXPECT_EQ(deleted.done, names.size());
    EXPECT_TRUE(Names(m_server.Path("t")).empty());
    EXPECT_EQ(TrashEntries(ServerTrash(m_server)).size(), names.size());
    EXPECT_EQ(m_prompts.questions, std::vector<std::string>{});
}

TEST_F(RemoteCopyTest, ADeleteGoesIntoTheServersTrashFromWhereItIsRestored) {
    Write(m_server.Path("t/sub/a.txt"), "keep me", 1'600'000'000);
    FileOperationRequest remove{.operation = FO_DELETE,
                                .items = {{m_server.Text("t/sub/a.txt"), {}}},
                                .destinationFolder = {},
                                .flags = FOF_ALLOWUNDO,
                                .comparedFolder = m_server.Text("t")};

    FileOperationResult result = Run(remove);

    EXPECT_EQ(result.done, 1u);
    EXPECT_EQ(m_prompts.questions, std::vector<std::string>{"delete 1 trash"});
    EXPECT_FALSE(std::filesystem::exists(m_server.Path("t/sub/a.txt")));
    const auto entries = TrashEntries(ServerTrash(m_server));
    ASSERT_EQ(entries,
              (std::vector<std::pair<std::string, std::string>>{{"keep me", m_server.Path("t/sub/a.txt")}}));
    // Restored as a desktop does: the entry renamed back to the info file's path.
    std::filesystem::rename(ServerTrash(m_server) + "/files/a.txt", entries[0].second);
    EXPECT_EQ(ReadFile(m_server.Path("t/sub/a.txt")), "keep me");
    EXPECT_EQ(StatOf(m_server.Path("t/sub/a.txt")).st_mtim.tv_sec, 1'600'000'000);
}

TEST_F(RemoteCopyTest, ADeleteWithoutATrashAsksToDeletePermanently) {
    RemoteTestServer server("statvfs");
    Write(server.Path("t/a"), "a", 1'600'000'000);
    Write(server.Path("t/b"), "b", 1'600'000'000);
    FileOperationRequest remove{.operation = FO_DELETE,
                                .items = {{server.Text("t/a"), {}}, {server.Text("t/b"), {}}},
                                .destinationFolder = {},
                                .flags = kQuiet | FOF_ALLOWUNDO,
                                .comparedFolder = server.Text("t")};
    m_prompts.confirmAnswers = {ConfirmAnswer::No, ConfirmAnswer::Yes};

    FileOperationResult result = RunFileOperation(remove, m_prompts, &server.Session());

    EXPECT_EQ(result.done, 1u);
    EXPECT_EQ(m_prompts.questions, (std::vector<std::string>{"permanent " + server.Text("t/a"),
                                                             "permanent " + server.Text("t/b")}));
    EXPECT_EQ(Names(server.Path("t")), std::vector<std::string>{"a"});
}

// Links below the compared folder are never followed, on either side of the server.
TEST_F(RemoteCopyTest, AFolderThatIsALinkOnTheServerIsNeverFollowed) {
    std::filesystem::create_directories(m_server.Path("elsewhere"));
    Write(m_server.Path("elsewhere/a"), "outside", 1'600'000'000);
    std::filesystem::create_directory_symlink(m_server.Path("elsewhere"), m_server.Path("t/sub"));
    Write(m_tree.path("s/sub/a"), "new", 1'700'000'000);
    m_prompts.errorAnswers = {ErrorAnswer::Skip, ErrorAnswer::Skip};

    FileOperationResult copied = Run(ToServer(m_tree, m_server, {"sub/a"}, kQuiet));
    FileOperationResult deleted = Run({.operation = FO_DELETE,
                                       .items = {{m_server.Text("t/sub/a"), {}}},
                                       .destinationFolder = {},
                                       .flags = kQuiet,
                                       .comparedFolder = m_server.Text("t")});

    EXPECT_EQ(copied.failed, 1u);
    EXPECT_EQ(deleted.failed, 1u);
    EXPECT_EQ(ReadFile(m_server.Path("elsewhere/a")), "outside");
    ASSERT_EQ(m_prompts.questions.size(), 2u);
    EXPECT_EQ(m_prompts.questions[0].substr(0, 6 + m_server.Text("t/sub").size() + 1),
              "error " + m_server.Text("t/sub") + ":");
    EXPECT_EQ(m_prompts.questions[1].substr(0, 6 + m_server.Text("t/sub").size() + 1),
              "error " + m_server.Text("t/sub") + ":");
}

TEST_F(RemoteCopyTest, CopiesFromTheServerTakeTheLocalReplacePath) {
    Write(m_server.Path("t/a.txt"), "from the server", 1'700'000'000);
    ::chmod(m_server.Path("t/a.txt").c_str(), 0604);
    Write(m_tree.path("s/a.txt"), "local old", 1'600'000'000);
    FileOperationRequest request{.operation = FO_COPY,
                                 .items = {{m_server.Text("t/a.txt"), m_tree.path("s/a.txt")}},
                                 .destinationFolder = m_tree.path("s"),
                                 .flags = kQuiet | FOF_ALLOWUNDO,
                                 .comparedFolder = m_tree.path("s"),
                                 .sourceComparedFolder = m_server.Text("t")};

    EXPECT_FALSE(Run(request).aborted);

    EXPECT_EQ(ReadFile(m_tree.path("s/a.txt")), "from the server");
    EXPECT_EQ(StatOf(m_tree.path("s/a.txt")).st_mtim.tv_sec, 1'700'000'000);
    EXPECT_EQ(StatOf(m_tree.path("s/a.txt")).st_mode & 0777, 0604u);
    EXPECT_EQ(TakeTrashedFrom(m_tree.path("s")), std::vector<std::string>{m_tree.path("s/a.txt")});
}

// Both sides on one server: the server copies the data (copy-data), or without it, the program.
TEST_F(RemoteCopyTest, BetweenTwoFoldersOfOneServer) {
    for (const char* denied : {"", "copy-data"}) {
        RemoteTestServer server(denied);
        std::string big(3u << 20, 'b');
        big[12345] = 'x';
        Write(server.Path("s/big"), big, 1'700'000'000);
        Write(server.Path("s/small"), "small", 1'700'000'000);
        Write(server.Path("t/big"), "old", 1'600'000'000);
        FileOperationRequest request{.operation = FO_COPY,
                                     .items = {},
                                     .destinationFolder = server.Text("t"),
                                     .flags = kQuiet | FOF_ALLOWUNDO,
                                     .comparedFolder = server.Text("t"),
                                     .sourceComparedFolder = server.Text("s")};
        for (const char* name : {"big", "small"})
            request.items.push_back(
                {server.Text(std::string("s/") + name), server.Text(std::string("t/") + name)});
        ScriptedPrompts prompts;

        EXPECT_FALSE(RunFileOperation(request, prompts, &server.Session()).aborted) << denied;

        EXPECT_TRUE(ReadFile(server.Path("t/big")) == big) << denied;
        EXPECT_EQ(ReadFile(server.Path("t/small")), "small") << denied;
        EXPECT_EQ(TrashEntries(ServerTrash(server)).size(), 1u) << denied;
        EXPECT_EQ(prompts.questions, std::vector<std::string>{}) << denied;
    }
}

// A kill of the server (standing in for ssh) after each step of a replace: the name holds the old or the
// new content, never nothing, and where it holds the new, the old is in the Trash with its info file.
pid_t g_serverToKill = -1;
RemoteStep g_killAfter = RemoteStep::TemporaryOpened;

class RemoteKillTest : public ::testing::TestWithParam<RemoteStep> {};

TEST_P(RemoteKillTest, LeavesTheOldOrTheNewContent) {
    TestTree tree;
    RemoteTestServer server;
    Write(tree.path("s/a.txt"), "new content", 1'700'000'000);
    Write(server.Path("t/a.txt"), "old content", 1'600'000'000);
    ScriptedPrompts prompts;
    prompts.onProgress = [&](const FileOperationProgress&) {
        g_serverToKill = server.LastPid();
        return true;
    };
    g_killAfter = GetParam();
    SetRemoteStepHook([](RemoteStep step) {
        if (step == g_killAfter && g_serverToKill > 0)
            ::kill(g_serverToKill, SIGKILL);
    });
    FileOperationResult result = RunFileOperation(ToServer(tree, server, {"a.txt"}, kQuiet | FOF_ALLOWUNDO),
                                                  prompts, &server.Session());
    SetRemoteStepHook(nullptr);
    g_serverToKill = -1;

    const std::string content = ReadFile(server.Path("t/a.txt"));
    const auto trash = TrashEntries(ServerTrash(server));
    if (GetParam() == RemoteStep::Renamed) {
        EXPECT_EQ(content, "new content");
    } else {
        EXPECT_TRUE(result.aborted);
        EXPECT_EQ(content, "old content");
    }
    if (content == "new content" || GetParam() == RemoteStep::Linked) {
        EXPECT_EQ(trash, (std::vector<std::pair<std::string, std::string>>{
                             {"old content", server.Path("t/a.txt")}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, RemoteKillTest,
                         ::testing::Values(RemoteStep::TemporaryOpened, RemoteStep::DataWritten,
                                           RemoteStep::Flushed, RemoteStep::InfoWritten, RemoteStep::Linked,
                                           RemoteStep::Renamed));

} // namespace

namespace {

// Files on another file system than the server's home go to the Trash at the top of their mount, found
// where the file system changes going up the path: a shared .Trash with the sticky bit where there is one.
TEST_F(RemoteCopyTest, FilesOnAnotherFileSystemGoToTheTrashAtTheTopOfTheirMount) {
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared .Trash" : ".Trash-uid");
        const std::string top = m_server.Path(shared ? "t/shared" : "t/own");
        std::filesystem::create_directories(top);
        ScopedMount mount(top, "tmpfs", "size=4m");
        if (!mount.Mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        if (shared) {
            std::filesystem::create_directory(top + "/.Trash");
            ::chmod((top + "/.Trash").c_str(), 01777);
        }
        Write(top + "/sub/a", "old", 1'600'000'000);
        Write(top + "/sub/b", "deleted", 1'600'000'000);
        const std::string name = shared ? "shared" : "own";
        Write(m_tree.path("s/" + name + "/sub/a"), "new", 1'700'000'000);

        EXPECT_FALSE(Run(ToServer(m_tree, m_server, {name + "/sub/a"}, kQuiet | FOF_ALLOWUNDO)).aborted);
        EXPECT_EQ(Run({.operation = FO_DELETE,
                       .items = {{m_server.Text("t/" + name + "/sub/b"), {}}},
                       .destinationFolder = {},
                       .flags = kQuiet | FOF_ALLOWUNDO,
                       .comparedFolder = m_server.Text("t")})
                      .done,
                  1u);

        const std::string trash = top + (shared ? "/.Trash/" : "/.Trash-") + std::to_string(::getuid());
        EXPECT_EQ(TrashEntries(trash),
                  (std::vector<std::pair<std::string, std::string>>{{"old", "sub/a"}, {"deleted", "sub/b"}}));
        EXPECT_EQ(ReadFile(top + "/sub/a"), "new");
        EXPECT_TRUE(TrashEntries(ServerTrash(m_server)).empty());
        EXPECT_EQ(m_prompts.questions, std::vector<std::string>{});
    }
}

// A read-only file system on the server is the read-only error at once, which Skip All answers for the
// rest; nothing is asked about a Trash there.
TEST_F(RemoteCopyTest, AReadOnlyFileSystemIsTheReadOnlyErrorAtOnce) {
    const std::string top = m_server.Path("t/ro");
    std::filesystem::create_directories(top);
    ScopedMount mount(top, "tmpfs", "size=4m");
    if (!mount.Mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    Write(top + "/a", "old", 1'600'000'000);
    ASSERT_TRUE(mount.MakeReadOnly());
    Write(m_tree.path("s/ro/a"), "new", 1'700'000'000);
    Write(m_tree.path("s/ro/b"), "new", 1'700'000'000);
    m_prompts.errorAnswers = {ErrorAnswer::SkipAll, ErrorAnswer::Skip};

    FileOperationResult copied = Run(ToServer(m_tree, m_server, {"ro/a", "ro/b"}, kQuiet | FOF_ALLOWUNDO));
    FileOperationResult deleted = Run({.operation = FO_DELETE,
                                       .items = {{m_server.Text("t/ro/a"), {}}},
                                       .destinationFolder = {},
                                       .flags = kQuiet | FOF_ALLOWUNDO,
                                       .comparedFolder = m_server.Text("t")});

    EXPECT_EQ(copied.failed, 2u);
    EXPECT_EQ(deleted.failed, 1u);
    const std::string readOnly = std::strerror(EROFS);
    EXPECT_EQ(
        m_prompts.questions,
        (std::vector<std::string>{"error " + m_server.Text("t/ro/a") + ": " + readOnly + ", or skip all",
                                  "error " + m_server.Text("t/ro/a") + ": " + readOnly + ", or skip all"}));
    EXPECT_EQ(ReadFile(top + "/a"), "old");
}

} // namespace

namespace {

// A server's times are whole seconds: a local file of the same second is not newer than the copy from
// the server, but one of a later second is.
TEST_F(RemoteCopyTest, FromTheServerADestinationIsNewerOnlyByAWholeSecond) {
    Write(m_server.Path("t/same"), "server", 1'700'000'000);
    Write(m_server.Path("t/later"), "server", 1'700'000'000);
    Write(m_tree.path("s/same"), "local", 1'700'000'000, 600'000'000);
    Write(m_tree.path("s/later"), "local", 1'700'000'001);
    FileOperationRequest request{.operation = FO_COPY,
                                 .items = {},
                                 .destinationFolder = m_tree.path("s"),
                                 .flags = kQuiet,
                                 .comparedFolder = m_tree.path("s"),
                                 .sourceComparedFolder = m_server.Text("t")};
    for (const char* name : {"same", "later"})
        request.items.push_back(
            {m_server.Text(std::string("t/") + name), m_tree.path(std::string("s/") + name)});

    FileOperationResult result = Run(request);

    EXPECT_EQ(result.done, 1u);
    EXPECT_EQ(result.keptNewer, 1u);
    EXPECT_EQ(ReadFile(m_tree.path("s/same")), "server");
    EXPECT_EQ(ReadFile(m_tree.path("s/later")), "local");
}

} // namespace

namespace {

// An error is asked about once the files before it are in place, and Retry copies the file again.
TEST_F(RemoteCopyTest, RetryAfterAnErrorCopiesTheFileAgain) {
    Write(m_tree.path("s/first"), "1", 1'700'000'000);
    Write(m_tree.path("s/sub/second"), "2", 1'700'000'000);
    Write(m_server.Path("t/sub"), "a file where the folder goes", 1'600'000'000);
    m_prompts.errorAnswers = {ErrorAnswer::Retry};
    m_prompts.onError = [this] {
        EXPECT_EQ(ReadFile(m_server.Path("t/first")), "1");
        std::filesystem::remove(m_server.Path("t/sub"));
    };

    FileOperationResult result = Run(ToServer(m_tree, m_server, {"first", "sub/second"}, kQuiet));

    EXPECT_FALSE(result.aborted);
    EXPECT_EQ(result.done, 2u);
    EXPECT_EQ(ReadFile(m_server.Path("t/sub/second")), "2");
    EXPECT_EQ(m_prompts.questions,
              std::vector<std::string>{"error " + m_server.Text("t/sub") + ": " + std::strerror(ENOTDIR)});
}

} // namespace

namespace {

// The compared folder itself is reached by its path, as locally, even where that path is a link.
TEST_F(RemoteCopyTest, AComparedFolderThatIsALinkIsReachedByItsPath) {
    std::filesystem::create_directories(m_server.Path("real"));
    std::filesystem::create_directory_symlink(m_server.Path("real"), m_server.Path("link"));
    Write(m_tree.path("s/a"), "a", 1'700'000'000);
    FileOperationRequest request{.operation = FO_COPY,
                                 .items = {{m_tree.path("s/a"), m_server.Text("link/a")}},
                                 .destinationFolder = m_server.Text("link"),
                                 .flags = kQuiet,
                                 .comparedFolder = m_server.Text("link"),
                                 .sourceComparedFolder = m_tree.path("s")};

    EXPECT_FALSE(Run(request).aborted);

    EXPECT_EQ(ReadFile(m_server.Path("real/a")), "a");
    EXPECT_EQ(m_prompts.questions, std::vector<std::string>{});
}

} // namespace
