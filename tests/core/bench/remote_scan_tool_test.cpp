#include "core/remote/remote_folder_text.h"
#include "tests/support/fake_ssh.h"
#include "tests/support/odd_trees.h"
#include "tests/support/ssh_test_server.h"
#include "tests/support/tool_run.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

// The scan tool's report, with its control sockets in a folder of the test's own.
ToolRun RunTool(const std::string& runtime, const std::string& arguments) {
    const std::string command = "timeout 60 " + std::string(QUENDRIL_SCAN_TOOL) + " --ssh-runtime " +
                                Quote(runtime) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The tool's rows for the remote text of the source tree against the local target equal, byte for byte
// but for the source's top folder text, those of the two local trees, with and without sub-folders.
void ExpectRemoteRowsEqualLocalOnes(const std::string& sshOptions, const RemoteFolder& server) {
    TestTree source, target;
    MakeOddTrees(source, target);
    TemporaryFolder runtime("run");
    RemoteFolder folder = server;
    folder.path = source.root();
    const std::string remote = CanonicalFolderText(folder);
    for (const char* recurse : {"--recurse ", ""}) {
        SCOPED_TRACE(recurse);
        const ToolRun local =
            RunTool(runtime.Path(), recurse + Quote(source.root()) + " " + Quote(target.root()) + " '*.*'");
        ASSERT_EQ(local.status, 0) << local.output;
        const ToolRun remoteRun = RunTool(runtime.Path(), recurse + sshOptions + " " + Quote(remote) + " " +
                                                              Quote(target.root()) + " '*.*'");
        ASSERT_EQ(remoteRun.status, 0) << remoteRun.output;
        EXPECT_NE(remoteRun.output.find(remote + "\t"), std::string::npos);
        EXPECT_EQ(ReplaceAll(remoteRun.output, remote, source.root()), local.output);
    }
}

TEST(RemoteScanTool, RemoteSourceListsTheRowsOfALocalOneThroughSftpServer) {
    FakeSsh ssh;
    ExpectRemoteRowsEqualLocalOnes("--ssh-program " + Quote(ssh.Program()), {"", "localhost", 0, "", false});
}

TEST(RemoteScanTool, RemoteSourceListsTheRowsOfALocalOneThroughSshd) {
    SshTestServer server;
    std::string error;
    ASSERT_TRUE(server.Start("", error)) << error;
    server.TrustHostKey();
    ExpectRemoteRowsEqualLocalOnes("--ssh-config " + Quote(server.ClientConfig()),
                                   {server.User(), "127.0.0.1", server.Port(), "", false});
}

TEST(RemoteScanTool, UnreachableServerIsReportedWithStatusFive) {
    SshTestServer server;
    std::string error;
    ASSERT_TRUE(server.Start("", error)) << error;
    server.TrustHostKey();
    const int port = server.Port();
    server.Stop();
    TemporaryFolder runtime("run"), target("target");
    const ToolRun run =
        RunTool(runtime.Path(), "--ssh-config " + Quote(server.ClientConfig()) + " " +
                                    Quote("sftp://127.0.0.1:" + std::to_string(port) + "/srv") + " " +
                                    Quote(target.Path()) + " '*.*'");
    EXPECT_EQ(run.status, 5) << run.output;
    EXPECT_NE(run.output.find("quendril-scan: "), std::string::npos) << run.output;
}

} // namespace
