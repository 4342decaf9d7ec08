#include "core/remote/ssh_transport.h"

#include "tests/support/scripted_askpass.h"
#include "tests/support/ssh_test_server.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>

namespace {

using namespace std::chrono_literals;

// Reads size bytes within timeout; fewer at the end of the stream or when the time is up.
std::string ReadWithin(int fd, std::size_t size, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string bytes;
    while (bytes.size() < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, size - bytes.size()));
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Sends an SFTP INIT (version 3) and expects the server's VERSION packet, which it reads whole.
void ExpectSftpAnswers(SshChannel& channel) {
    const unsigned char init[] = {0, 0, 0, 5, 1, 0, 0, 0, 3};
    ASSERT_EQ(::write(channel.WriteFd(), init, sizeof init), static_cast<ssize_t>(sizeof init));
    const std::string header = ReadWithin(channel.ReadFd(), 9, 20s);
    ASSERT_EQ(header.size(), 9u) << channel.SshText();
    EXPECT_EQ(header[4], 2) << "not a VERSION packet";
    EXPECT_EQ(header.substr(5, 4), std::string("\0\0\0\3", 4));
    const auto byte = [&](int i) { return static_cast<std::size_t>(static_cast<unsigned char>(header[i])); };
    const std::size_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    ASSERT_GE(length, 5u);
    EXPECT_EQ(ReadWithin(channel.ReadFd(), length - 5, 20s).size(), length - 5);
}

class SshTransportTest : public ::testing::Test {
protected:
    void StartServer(const std::string& passphrase = "") {
        std::string error;
        ASSERT_TRUE(m_server.Start(passphrase, error)) << error;
    }
    std::unique_ptr<SshTransport> MakeTransport(AskpassHost* askpass) {
        return std::make_unique<SshTransport>(
            m_server.ClientSettings(m_runtime.Path(), QUENDRIL_ASKPASS_TOOL), askpass);
    }
    RemoteFolder Destination() const { return {m_server.User(), "127.0.0.1", m_server.Port(), "/", false}; }
    bool ControlSocketsLeft() const {
        for (const auto& entry : std::filesystem::directory_iterator(m_runtime.Path()))
            if (entry.path().filename().string().starts_with("ssh-"))
                return true;
        return false;
    }

    SshTestServer m_server;
    TemporaryFolder m_runtime{"run"};
};

TEST_F(SshTransportTest, ArgumentsKeepTheHostAfterTheOptionsAndNeverWeakenHostKeys) {
    SshSettings settings;
    settings.runtimeFolder = m_runtime.Path();
    SshTransport transport(settings, nullptr);
    const std::vector<std::string> arguments =
        transport.ChannelArguments({"alice", "example.org", 2222, "/srv", false}, "sftp");
    ASSERT_GE(arguments.size(), 4u);
    EXPECT_EQ(arguments.front(), "ssh");
    const std::vector<std::string> tail(arguments.end() - 4, arguments.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"-s", "--", "example.org", "sftp"}));
    const auto has = [&](const std::string& word) {
        return std::find(arguments.begin(), arguments.end(), word) != arguments.end();
    };
    EXPECT_TRUE(has("ControlMaster=auto"));
    EXPECT_TRUE(has("ControlPath=" + m_runtime.Path() + "/ssh-%C"));
    EXPECT_TRUE(has("ControlPersist=60"));
    EXPECT_TRUE(has("ServerAliveInterval=15"));
    EXPECT_TRUE(has("BatchMode=no"));
    EXPECT_TRUE(has("2222"));
    EXPECT_TRUE(has("alice"));
    for (const std::string& word : arguments)
        EXPECT_EQ(word.find("StrictHostKeyChecking"), std::string::npos);
}

TEST_F(SshTransportTest, ChannelSpeaksSftpAndTheSecondReusesTheMasterWithoutAsking) {
    StartServer("open sesame");
    m_server.TrustHostKey();
    ScriptedAskpass askpass;
    askpass.passphrase = "open sesame";
    auto transport = MakeTransport(&askpass);
    {
        SshChannelOpen first = transport->OpenChannel(Destination());
        ASSERT_TRUE(first.channel) << first.error;
        ExpectSftpAnswers(*first.channel);
        ASSERT_EQ(askpass.SecretPrompts().size(), 1u);
        EXPECT_NE(askpass.SecretPrompts()[0].find("passphrase"), std::string::npos)
            << askpass.SecretPrompts()[0];

        SshChannelOpen second = transport->OpenChannel(Destination());
        ASSERT_TRUE(second.channel) << second.error;
        ExpectSftpAnswers(*second.channel);
        EXPECT_EQ(askpass.SecretPrompts().size(), 1u) << "the second channel authenticated again";
        EXPECT_TRUE(askpass.HostKeyPrompts().empty());
        const SshChannelEnd end = second.channel->Close();
        EXPECT_EQ(end.exitStatus, 0) << end.message;
        EXPECT_TRUE(end.message.empty()) << end.message;
    }
    EXPECT_TRUE(ControlSocketsLeft());
    transport.reset();
    EXPECT_FALSE(ControlSocketsLeft()) << "the control master was not told to exit";
}

TEST_F(SshTransportTest, AliasOfTheSshConfigReachesItsServer) {
    StartServer();
    m_server.TrustHostKey();
    m_server.AddAlias("offsite+nas~2");
    const FolderTextParse parse = ParseFolderText("offsite+nas~2:/");
    ASSERT_EQ(parse.kind, FolderTextKind::Remote) << parse.error;
    EXPECT_EQ(CanonicalFolderText(parse.folder), "sftp://offsite+nas~2/");
    ScriptedAskpass askpass;
    auto transport = MakeTransport(&askpass);
    SshChannelOpen open = transport->OpenChannel(parse.folder);
    ASSERT_TRUE(open.channel) << open.error;
    ExpectSftpAnswers(*open.channel);
    const SshChannelEnd end = open.channel->Close();
    EXPECT_EQ(end.exitStatus, 0) << end.message;
    EXPECT_TRUE(askpass.HostKeyPrompts().empty());
    EXPECT_TRUE(askpass.SecretPrompts().empty());
}

// The tests' binary has no helper beside it nor in a libexec folder next to it: a transport that is to ask
// questions says so before it starts ssh.
TEST_F(SshTransportTest, MissingAskpassHelperIsAnErrorBeforeSshStarts) {
    StartServer();
    m_server.TrustHostKey();
    ScriptedAskpass askpass;
    SshTransport transport(m_server.ClientSettings(m_runtime.Path(), ""), &askpass);
    const SshChannelOpen open = transport.OpenChannel(Destination());
    EXPECT_FALSE(open.channel);
    EXPECT_NE(open.error.find("quendril-askpass"), std::string::npos) << open.error;
    EXPECT_FALSE(ControlSocketsLeft());
}

TEST_F(SshTransportTest, CancelledPassphraseFailsWithSshsText) {
    StartServer("open sesame");
    m_server.TrustHostKey();
    ScriptedAskpass askpass;
    askpass.cancelSecret = true;
    auto transport = MakeTransport(&askpass);
    SshChannelOpen open = transport->OpenChannel(Destination());
    ASSERT_TRUE(open.channel) << open.error;
    EXPECT_EQ(ReadWithin(open.channel->ReadFd(), 1, 20s), "");
    const SshChannelEnd end = open.channel->Close();
    EXPECT_NE(end.exitStatus, 0);
    EXPECT_NE(end.sshText.find("Permission denied"), std::string::npos) << end.sshText;
    EXPECT_NE(end.message.find(end.sshText), std::string::npos) << end.message;
}

TEST_F(SshTransportTest, UnknownHostKeyIsAskedWithItsFingerprint) {
    StartServer();
    for (const bool trust : {false, true}) {
        SCOPED_TRACE(trust ? "answered Yes" : "answered No");
        SshTestServer::Write(m_server.KnownHosts(), "");
        ScriptedAskpass askpass;
        askpass.trustHostKey = trust;
        auto transport = MakeTransport(&askpass);
        SshChannelOpen open = transport->OpenChannel(Destination());
        ASSERT_TRUE(open.channel) << open.error;
        if (trust) {
            ExpectSftpAnswers(*open.channel);
        } else {
            EXPECT_EQ(ReadWithin(open.channel->ReadFd(), 1, 20s), "");
        }
        const SshChannelEnd end = open.channel->Close();
        ASSERT_EQ(askpass.HostKeyPrompts().size(), 1u);
        EXPECT_NE(askpass.HostKeyPrompts()[0].find("SHA256:"), std::string::npos)
            << askpass.HostKeyPrompts()[0];
        const std::string known = SshTestServer::Read(m_server.KnownHosts());
        if (trust) {
            EXPECT_EQ(end.exitStatus, 0) << end.message;
            EXPECT_NE(known.find(m_server.KnownHostsName()), std::string::npos) << known;
        } else {
            EXPECT_EQ(known, "");
            EXPECT_NE(end.exitStatus, 0);
            EXPECT_NE(end.message.find("Host key verification failed"), std::string::npos) << end.message;
        }
    }
}

TEST_F(SshTransportTest, ChangedHostKeyIsAnErrorWithSshsTextAndNothingIsAsked) {
    StartServer();
    std::string error;
    const std::string otherKey = m_server.Folder() + "/other_key";
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t keygen = SpawnChild({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", otherKey},
                                    EnvironmentWith({}), {{nothing, 0}, {nothing, 1}, {nothing, 2}}, error);
    ::close(nothing);
    ASSERT_GT(keygen, 0) << error;
    ReapChild(keygen, 20s);
    const std::string known = m_server.KnownHostsName() + " " + SshTestServer::Read(otherKey + ".pub");
    SshTestServer::Write(m_server.KnownHosts(), known);

    ScriptedAskpass askpass;
    askpass.trustHostKey = true;
    auto transport = MakeTransport(&askpass);
    SshChannelOpen open = transport->OpenChannel(Destination());
    ASSERT_TRUE(open.channel) << open.error;
    EXPECT_EQ(ReadWithin(open.channel->ReadFd(), 1, 20s), "");
    const SshChannelEnd end = open.channel->Close();
    EXPECT_NE(end.exitStatus, 0);
    EXPECT_NE(end.message.find("REMOTE HOST IDENTIFICATION HAS CHANGED"), std::string::npos) << end.message;
    EXPECT_NE(end.message.find("Host key verification failed"), std::string::npos) << end.message;
    EXPECT_TRUE(askpass.HostKeyPrompts().empty());
    EXPECT_EQ(SshTestServer::Read(m_server.KnownHosts()), known);
}

TEST_F(SshTransportTest, LostConnectionEndsTheChannelWithAMessage) {
    StartServer();
    m_server.TrustHostKey();
    ScriptedAskpass askpass;
    auto transport = MakeTransport(&askpass);
    SshChannelOpen open = transport->OpenChannel(Destination());
    ASSERT_TRUE(open.channel) << open.error;
    ExpectSftpAnswers(*open.channel);
    m_server.Stop();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadWithin(open.channel->ReadFd(), 1, 30s), "");
    // Writing to the channel once ssh is gone fails with EPIPE rather than ending the program by a signal.
    const unsigned char init[] = {0, 0, 0, 5, 1, 0, 0, 0, 3};
    ssize_t written = 0;
    while (written >= 0 && std::chrono::steady_clock::now() - start < 20s) {
        written = ::write(open.channel->WriteFd(), init, sizeof init);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_LT(written, 0);
    EXPECT_EQ(errno, EPIPE);
    const SshChannelEnd end = open.channel->Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 25s);
    EXPECT_NE(end.exitStatus, 0);
    EXPECT_FALSE(end.message.empty());
    EXPECT_NE(end.message.find("The connection to 127.0.0.1 was lost."), std::string::npos) << end.message;
}

} // namespace
