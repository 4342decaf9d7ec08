// Copies and deletes on a folder of a real sshd on 127.0.0.1, reached through the system's ssh as the
// program reaches it. The server's home Trash is the real user's, so these requests ask for no undo; the
// Trash itself is covered against a local sftp-server (remote_copy_test.cpp).

#include "core/fileops/file_command_session.h"
#include "core/fileops/file_operation_service.h"
#include "core/fileops/remote_link.h"
#include "tests/support/file_operation_fixture.h"
#include "tests/support/ssh_test_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

constexpr std::uint32_t kQuiet = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

void Write(const std::string& path, const std::string& content, std::time_t seconds) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST(RemoteSshCopy, CopiesThereAndBackAndDeletesThroughTheSystemsSsh) {
    SshTestServer server;
    std::string error;
    ASSERT_TRUE(server.Start("", error)) << error;
    server.TrustHostKey();
    TemporaryFolder runtime("run");
    TemporaryFolder remote("server-files");
    SshTransport transport(server.ClientSettings(runtime.Path(), QUENDRIL_ASKPASS_TOOL), nullptr);
    FileCommandSession session;
    session.SetRemoteConnector(SshRemoteConnector(transport));
    const std::string text =
        "sftp://" + server.User() + "@127.0.0.1:" + std::to_string(server.Port()) + remote.Path();
    TestTree tree;
    const std::string big(5u << 20, 'z');
    Write(tree.path("s/big"), big, 1'700'000'000);
    Write(tree.path("s/sub/small"), "small", 1'700'000'100);
    Write(remote.Path() + "/big", "old", 1'600'000'000);

    FileOperationRequest there{.operation = FO_COPY,
                               .items = {},
                               .destinationFolder = text,
                               .flags = kQuiet,
                               .comparedFolder = text,
                               .sourceComparedFolder = tree.path("s")};
    FileOperationRequest back{.operation = FO_COPY,
                              .items = {},
                              .destinationFolder = tree.path("back"),
                              .flags = kQuiet,
                              .comparedFolder = tree.path("back"),
                              .sourceComparedFolder = text};
    FileOperationRequest remove{.operation = FO_DELETE,
                                .items = {},
                                .destinationFolder = {},
                                .flags = kQuiet,
                                .comparedFolder = text};
    for (const char* name : {"big", "sub/small"}) {
        there.items.push_back({tree.path(std::string("s/") + name), text + "/" + name});
        back.items.push_back({text + "/" + name, tree.path(std::string("back/") + name)});
        remove.items.push_back({text + "/" + name, {}});
    }
    ScriptedPrompts prompts;

    FileOperationResult copied = RunFileOperation(there, prompts, &session);
    EXPECT_FALSE(copied.aborted);
    EXPECT_EQ(copied.done, 2u);
    EXPECT_TRUE(ReadFile(remote.Path() + "/big") == big);
    EXPECT_EQ(StatOf(remote.Path() + "/sub/small").st_mtim.tv_sec, 1'700'000'100);

    FileOperationResult returned = RunFileOperation(back, prompts, &session);
    EXPECT_EQ(returned.done, 2u);
    EXPECT_TRUE(ReadFile(tree.path("back/big")) == big);
    EXPECT_EQ(ReadFile(tree.path("back/sub/small")), "small");
    EXPECT_EQ(StatOf(tree.path("back/big")).st_mtim.tv_sec, 1'700'000'000);

    FileOperationResult deleted = RunFileOperation(remove, prompts, &session);
    EXPECT_EQ(deleted.done, 2u);
    EXPECT_EQ(Names(remote.Path()), std::vector<std::string>{"sub"});
    EXPECT_TRUE(Names(remote.Path() + "/sub").empty());
    EXPECT_EQ(prompts.questions, std::vector<std::string>{});

    // A lost connection ends the request with the host named, and leaves the files as they were.
    Write(tree.path("s/big"), "changed", 1'800'000'000);
    Write(remote.Path() + "/big", "kept", 1'600'000'000);
    server.Stop();
    FileOperationResult lost = RunFileOperation(there, prompts, &session);
    EXPECT_TRUE(lost.aborted);
    EXPECT_EQ(ReadFile(remote.Path() + "/big"), "kept");
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_NE(prompts.questions[0].find("127.0.0.1"), std::string::npos) << prompts.questions[0];
    transport.Shutdown();
}

} // namespace
