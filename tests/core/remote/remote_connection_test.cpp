#include "core/remote/remote_connection.h"

#include "core/sftp/sftp_calls.h"
#include "tests/support/scripted_askpass.h"
#include "tests/support/ssh_test_server.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class RemoteConnectionTest : public ::testing::Test {
protected:
    void StartServer(const std::string& passphrase) {
        std::string error;
        ASSERT_TRUE(m_server.Start(passphrase, error)) << error;
        m_server.TrustHostKey();
    }
    std::unique_ptr<SshTransport> MakeTransport(AskpassHost* askpass) {
        return std::make_unique<SshTransport>(
            m_server.ClientSettings(m_runtime.Path(), QUENDRIL_ASKPASS_TOOL), askpass);
    }
    RemoteFolder Folder(const std::string& path, bool homeRelative = false) const {
        return {m_server.User(), "127.0.0.1", m_server.Port(), path, homeRelative};
    }

    SshTestServer m_server;
    TemporaryFolder m_runtime{"run"};
    TemporaryFolder m_files{"files"};
};

TEST_F(RemoteConnectionTest, FindsEachFolderFormAndOnlyTheFirstConnectionAsks) {
    StartServer("open sesame");
    ScriptedAskpass askpass;
    askpass.passphrase = "open sesame";
    auto transport = MakeTransport(&askpass);
    std::filesystem::create_directory(m_files.Path() + "/sub");
    std::ofstream(m_files.Path() + "/file.txt") << "x";
    char home[PATH_MAX];
    ASSERT_NE(::realpath(::getpwuid(::geteuid())->pw_dir, home), nullptr);
    const std::string files = m_files.Path();
    struct Case {
        RemoteFolder folder;
        std::string path; // empty: the connection fails
        bool exists;
    } cases[] = {
        {Folder(files + "/sub/"), files + "/sub", true},
        {Folder("/"), "/", true},
        {Folder("", true), home, true},
        {Folder(files.substr(std::string(home).size() + 1), true), files, files.starts_with(home)},
        {Folder(files + "/missing"), files + "/missing", false},
        {Folder(files + "/file.txt"), "", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.folder.path);
        if (item.folder.homeRelative && !item.path.empty() && !files.starts_with(home))
            continue;
        RemoteConnectionOpen open = ConnectToFolder(*transport, item.folder);
        if (item.path.empty()) {
            EXPECT_FALSE(open.connection);
            EXPECT_NE(open.error.find("not a folder"), std::string::npos) << open.error;
            continue;
        }
        ASSERT_TRUE(open.connection) << open.error;
        EXPECT_EQ(open.connection->FolderPath(), item.path);
        EXPECT_EQ(open.connection->FolderExists(), item.exists);
        EXPECT_TRUE(open.connection->EndMessage().empty());
    }
    EXPECT_EQ(askpass.SecretPrompts().size(), 1u) << "a later connection logged in again";
}

TEST_F(RemoteConnectionTest, GivingUpWhileSshAsksEndsTheConnectionAsCancelled) {
    StartServer("open sesame");
    ScriptedAskpass askpass;
    askpass.holdSecret = true;
    auto transport = MakeTransport(&askpass);
    const auto start = std::chrono::steady_clock::now();
    RemoteConnectionOpen open = ConnectToFolder(*transport, Folder("/"), [&] {
        return askpass.SecretPrompts().empty() && std::chrono::steady_clock::now() - start < 20s;
    });
    askpass.Release();
    EXPECT_FALSE(open.connection);
    EXPECT_NE(open.error.find("cancelled"), std::string::npos) << open.error;
    EXPECT_EQ(askpass.SecretPrompts().size(), 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
}

TEST_F(RemoteConnectionTest, ALostConnectionEndsWithAMessageNamingTheHost) {
    StartServer("");
    auto transport = MakeTransport(nullptr);
    RemoteConnectionOpen open = ConnectToFolder(*transport, Folder(m_files.Path()));
    ASSERT_TRUE(open.connection) << open.error;
    m_server.Stop();
    const SftpResult<SftpAttributes> info = SftpStat(open.connection->Session(), m_files.Path());
    EXPECT_FALSE(info.Ok());
    const std::string message = open.connection->EndMessage();
    EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
}

} // namespace
