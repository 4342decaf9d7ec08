// A kill -9 at moments of a replace of a file on a real sshd on 127.0.0.1, made by the copy tool through the
// system's ssh as the program makes it: of the tool itself, and of the ssh that carries its channel. The
// remote name holds the old or the new content, never nothing, and where it holds the new one the old is in
// the server's Trash. The remote folder is a tmpfs of its own, so that Trash is its .Trash-<uid>.

#include "core/remote/child_process.h"
#include "tests/support/file_operation_fixture.h"
#include "tests/support/ssh_test_server.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 3600;

// The processes below pid whose program is ssh.
std::vector<pid_t> SshBelow(pid_t pid) {
    std::vector<pid_t> found;
    for (pid_t child : SshTestServer::Descendants(pid))
        if (SshTestServer::Read("/proc/" + std::to_string(child) + "/comm") == "ssh\n")
            found.push_back(child);
    return found;
}

} // namespace

TEST(RemoteKill, AReplaceKilledAtAnyMomentLeavesTheOldOrTheNewFileAndTheOldOneInTheTrash) {
    SshTestServer server;
    std::string error;
    ASSERT_TRUE(server.Start("", error)) << error;
    server.TrustHostKey();
    TestTree tree;
    tree.folder("remote");
    ScopedTmpfs mount(tree.path("remote"), "size=64m");
    if (!mount.Mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // A short name: the tool's control sockets go in its quendril folder, and a socket's path has at most
    // 107 bytes.
    TemporaryFolder runtime("r");
    // The tool starts "ssh" from its PATH: this one reads the test server's client configuration.
    tree.file("bin/ssh", kOld, 0, "#!/bin/sh\nexec /usr/bin/ssh -F " + server.ClientConfig() + " \"$@\"\n");
    ::chmod(tree.path("bin/ssh").c_str(), 0755);
    const std::string newContent(8u << 20, 'n');
    const std::string oldContent(1u << 20, 'o');
    tree.file("local/f", kNew, 0, newContent);
    const std::string trash = tree.path("remote/.Trash-" + std::to_string(::geteuid()));
    const std::string destination =
        "sftp://" + server.User() + "@127.0.0.1:" + std::to_string(server.Port()) + tree.path("remote");
    const std::vector<std::string> environment =
        EnvironmentWith({{"PATH", tree.path("bin") + ":" + std::getenv("PATH")},
                         {"XDG_RUNTIME_DIR", runtime.Path()},
                         {"XDG_DATA_HOME", tree.path("data")}});

    // The kills' moments are parts of the time a whole run takes here, so that they fall before, in and
    // after the steps of the replace on any machine's speed; the first run is not killed and measures it.
    struct Case {
        bool killSsh;    // else the tool itself
        double fraction; // of a whole run's time, from the tool's start, or from its channel's start
    };
    const Case cases[] = {{false, 2.0},  {false, 0.2}, {false, 0.5}, {false, 0.8}, {false, 0.9},
                          {false, 0.95}, {false, 1.0}, {true, 0.0},  {true, 0.3},  {true, 0.7},
                          {true, 0.85},  {true, 0.95}, {true, 1.0}};
    std::chrono::milliseconds whole{0};
    int replaced = 0, kept = 0;
    for (const Case& c : cases) {
        const auto after = std::chrono::milliseconds(static_cast<long>(c.fraction * whole.count()));
        SCOPED_TRACE(std::string(c.killSsh ? "ssh" : "tool") + " killed after " +
                     std::to_string(after.count()) + " ms");
        std::filesystem::remove_all(trash);
        for (const std::string& name : Names(tree.path("remote")))
            std::filesystem::remove_all(tree.path("remote/" + name));
        tree.file("remote/f", kOld, 0, oldContent);

        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        const int log = ::open(tree.path("tool.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t tool = SpawnChild({QUENDRIL_COPY_TOOL, tree.path("local"), destination}, environment,
                                      {{nothing, 0}, {log, 1}, {log, 2}}, error);
        ::close(nothing);
        ::close(log);
        ASSERT_GT(tool, 0) << error;
        const auto start = std::chrono::steady_clock::now();
        if (c.killSsh) {
            std::vector<pid_t> channel;
            while ((channel = SshBelow(tool)).empty() && ::waitpid(tool, nullptr, WNOHANG) == 0 &&
                   std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(after);
            for (pid_t ssh : SshBelow(tool))
                ::kill(ssh, SIGKILL);
        } else if (whole.count() > 0) {
            std::this_thread::sleep_for(after);
            ::kill(tool, SIGKILL);
        }
        ReapChild(tool, std::chrono::seconds(20));
        if (whole.count() == 0) {
            whole = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                          start);
            ASSERT_TRUE(ReadFile(tree.path("remote/f")) == newContent)
                << "the copy without a kill failed: " << ReadFile(tree.path("tool.log"));
        }

        const std::string now = ReadFile(tree.path("remote/f"));
        ASSERT_TRUE(now == oldContent || now == newContent) << "the name holds " << now.size() << " bytes";
        for (const std::string& name : Names(tree.path("remote")))
            EXPECT_TRUE(name == "f" || name.starts_with(".")) << "a visible leftover: " << name;
        if (now == newContent) {
            ++replaced;
            ASSERT_EQ(Names(trash + "/files"), std::vector<std::string>{"f"});
            EXPECT_TRUE(ReadFile(trash + "/files/f") == oldContent);
            EXPECT_NE(ReadFile(trash + "/info/f.trashinfo").find("\nPath=f\n"), std::string::npos);
        } else {
            ++kept;
        }
    }
    // Kills both before and after the rename: the table reaches both outcomes on this machine's speeds.
    std::printf("a whole run %lld ms; replaced %d, kept %d\n", static_cast<long long>(whole.count()),
                replaced, kept);
}
