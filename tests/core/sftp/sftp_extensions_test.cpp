#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_requests.h"
#include "tests/core/sftp/sftp_test_files.h"
#include "tests/core/sftp/sftp_test_packets.h"
#include "tests/core/sftp/sftp_test_server.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(SftpExtensions, TheServerOffersEveryExtensionAndItsLimits) {
    SftpTestServer server;
    EXPECT_EQ(server.Session().ServerVersion(), 3u);
    EXPECT_TRUE(server.Session().MissingExtensions().empty());
    const SftpLimits& limits = server.Session().Limits();
    EXPECT_GT(limits.maxReadLength, 32768u);
    EXPECT_GT(limits.maxWriteLength, 32768u);
    EXPECT_LE(limits.maxReadLength, limits.maxPacketLength);
    EXPECT_GT(limits.maxOpenHandles, 0u);

    SftpResult<SftpFileSystem> system = SftpStatvfs(server.Session(), server.Root());
    ASSERT_TRUE(system.Ok()) << system.error.text;
    EXPECT_GT(system.value.blockSize, 0u);
    EXPECT_GT(system.value.maxNameLength, 0u);
    SftpResult<std::string> expanded = SftpExpandPath(server.Session(), server.Root() + "/./x");
    ASSERT_TRUE(expanded.Ok()) << expanded.error.text;
    EXPECT_EQ(expanded.value.front(), '/');
}

struct RefusedCase {
    const char* denied;
    SftpExtension extension;
    // Tries the extension on the test's file a, which is there beside b; gives its error.
    std::function<SftpError(SftpTestServer&)> attempt;
};

// sftp-server -P refuses the named requests (and leaves their extensions out of its list): the session says
// they are not supported, and the calls fail so without reaching the file.
TEST(SftpExtensions, ARefusedExtensionIsNotSupported) {
    const RefusedCase cases[] = {
        {"posix-rename", SftpExtension::PosixRename,
         [](SftpTestServer& server) {
             return SftpPosixRename(server.Session(), server.Path("a"), server.Path("b"));
         }},
        {"hardlink", SftpExtension::Hardlink,
         [](SftpTestServer& server) {
             return SftpHardlink(server.Session(), server.Path("a"), server.Path("c"));
         }},
        {"fsync", SftpExtension::Fsync,
         [](SftpTestServer& server) {
             SftpResult<std::string> handle = SftpOpen(server.Session(), server.Path("a"), kSftpOpenWrite);
             if (!handle.Ok())
                 return handle.error;
             SftpError error = SftpFsync(server.Session(), handle.value);
             SftpClose(server.Session(), handle.value);
             return error;
         }},
        {"lsetstat", SftpExtension::Lsetstat,
         [](SftpTestServer& server) {
             return SftpLsetstat(server.Session(), server.Path("a"), SftpAttributes().WithPermissions(0600));
         }},
    };
    for (const RefusedCase& refused : cases) {
        SCOPED_TRACE(refused.denied);
        SftpTestServer server(refused.denied);
        WriteLocalFile(server.Path("a"), "old a");
        WriteLocalFile(server.Path("b"), "old b");
        ASSERT_EQ(chmod(server.Path("a").c_str(), 0644), 0);
        EXPECT_FALSE(server.Session().Supports(refused.extension));
        std::vector<SftpExtension> missing = server.Session().MissingExtensions();
        EXPECT_EQ(missing, std::vector<SftpExtension>{refused.extension});

        EXPECT_EQ(refused.attempt(server).number, EOPNOTSUPP);
        EXPECT_EQ(ReadLocalFile(server.Path("a")), "old a");
        EXPECT_EQ(ReadLocalFile(server.Path("b")), "old b");
        EXPECT_NE(access(server.Path("c").c_str(), F_OK), 0);
        struct stat local {};
        ASSERT_EQ(stat(server.Path("a").c_str(), &local), 0);
        EXPECT_EQ(local.st_mode & 07777, 0644u);
    }
}

// A request the server refuses outright, though the client sends it, is an error with the server's status.
TEST(SftpExtensions, ARefusedPlainRequestIsPermissionDenied) {
    SftpTestServer server("remove");
    WriteLocalFile(server.Path("kept"), "x");
    SftpError error = SftpRemove(server.Session(), server.Path("kept"));
    EXPECT_EQ(error.number, EACCES);
    EXPECT_EQ(error.status, SftpStatus::PermissionDenied);
    EXPECT_EQ(access(server.Path("kept").c_str(), F_OK), 0);
}

// A server that lists an extension and refuses its requests all the same: the session's probe at the start
// finds the refusal (permission denied to a request on empty names), where a working extension answers
// that there is no such file.
TEST(SftpExtensions, AListedExtensionThatIsRefusedIsNotSupported) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    UniqueFd peer(ends[1]);
    std::string sent =
        Packet("\x02" + U32(3) + Text("posix-rename@openssh.com") + Text("1") + Text("hardlink@openssh.com") +
               Text("1") + Text("fsync@openssh.com") + Text("2")) +
        Packet("\x65" + U32(1) + U32(3) + Text("refused") + Text("")) +
        Packet("\x65" + U32(2) + U32(2) + Text("no such file") + Text(""));
    ASSERT_EQ(::send(peer.Get(), sent.data(), sent.size(), 0), static_cast<ssize_t>(sent.size()));
    SftpSession session(SftpChannel(UniqueFd(ends[0]), std::chrono::milliseconds(2000)));
    ASSERT_FALSE(session.Start().IsError());
    EXPECT_FALSE(session.Supports(SftpExtension::PosixRename));
    EXPECT_TRUE(session.Supports(SftpExtension::Hardlink));
    // An extension of another version than the one this client speaks is not used either.
    EXPECT_FALSE(session.Supports(SftpExtension::Fsync));
    EXPECT_EQ(session.Limits().maxReadLength, 32768u);
    EXPECT_EQ(SftpPosixRename(session, "a", "b").number, EOPNOTSUPP);
}

} // namespace
