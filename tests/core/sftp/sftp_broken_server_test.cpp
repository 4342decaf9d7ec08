#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_file_transfer.h"
#include "core/sftp/sftp_folder_lister.h"
#include "core/sftp/sftp_requests.h"
#include "tests/core/sftp/sftp_test_files.h"
#include "tests/core/sftp/sftp_test_packets.h"
#include "tests/core/sftp/sftp_test_server.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kBound = std::chrono::seconds(5);

// A server killed with requests in flight: every one of them, and every later one, ends with the lost
// connection at once, and nothing waits for the timeout.
TEST(SftpBrokenServer, AKilledServerEndsEveryPendingRequest) {
    SftpTestServer server;
    for (int index = 0; index < 50; ++index) {
        std::string folder = server.Path("folder " + std::to_string(index));
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        for (int file = 0; file < 300; ++file)
            WriteLocalFile(folder + "/" + std::to_string(file), "");
    }
    SftpSession& session = server.Session();
    SftpFolderLister lister(session, 50);
    for (int index = 0; index < 50; ++index)
        lister.Add(server.Path("folder " + std::to_string(index)));
    std::optional<SftpFolderListing> first = lister.Next();
    ASSERT_TRUE(first.has_value());
    // Stopped, the server answers nothing more; what it answered before stays in the stream and is read. It
    // reads nothing either, so only as many requests are sent meanwhile as the socket's buffer holds.
    pid_t pid = server.Process().Pid();
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    std::vector<SftpRequestId> stats;
    for (int index = 0; index < 20; ++index)
        stats.push_back(session.Send(SftpPathRequest(SftpType::Stat, server.Root())));

    auto start = Clock::now();
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int listed = 1;
    while (std::optional<SftpFolderListing> listing = lister.Next()) {
        ++listed;
        EXPECT_TRUE(listing->error.number == 0 || listing->error.number == ECONNRESET) << listing->error.text;
        if (!listing->error.IsError()) {
            EXPECT_EQ(listing->entries.size(), 300u);
        }
    }
    EXPECT_EQ(listed, 50);
    for (SftpRequestId id : stats)
        EXPECT_EQ(session.Await(id).error.number, ECONNRESET);
    EXPECT_TRUE(session.IsBroken());
    EXPECT_EQ(SftpStat(session, server.Root()).error.number, ECONNRESET);
    EXPECT_EQ(session.InFlight(), 0u);
    EXPECT_LT(Clock::now() - start, kBound);
}

TEST(SftpBrokenServer, AServerKilledDuringAWriteEndsIt) {
    SftpTestServer server;
    SftpSession& session = server.Session();
    SftpResult<std::string> handle =
        SftpOpen(session, server.Path("file"), kSftpOpenWrite | kSftpOpenCreate | kSftpOpenTruncate);
    ASSERT_TRUE(handle.Ok());
    auto start = Clock::now();
    int chunks = 0;
    SftpResult<std::uint64_t> written =
        SftpWriteFile(session, handle.value, 0, [&](std::string& chunk, std::size_t maxBytes) {
            if (++chunks == 20)
                ::kill(server.Process().Pid(), SIGKILL);
            chunk.assign(maxBytes, 'z');
            return chunks < 10'000;
        });
    EXPECT_EQ(written.error.number, ECONNRESET);
    EXPECT_LT(chunks, 10'000);
    EXPECT_LT(Clock::now() - start, kBound);
}

// A server that stops answering: the wait ends at the timeout.
TEST(SftpBrokenServer, AServerThatStopsAnsweringTimesOut) {
    SftpTestServer server;
    server.Session().SetTimeout(std::chrono::milliseconds(300));
    ASSERT_EQ(::kill(server.Process().Pid(), SIGSTOP), 0);
    auto start = Clock::now();
    EXPECT_EQ(SftpStat(server.Session(), server.Root()).error.number, ETIMEDOUT);
    EXPECT_LT(Clock::now() - start, kBound);
    ::kill(server.Process().Pid(), SIGCONT);
}

const std::string kVersion = Packet("\x02" + U32(3));

struct MalformedCase {
    const char* name;
    // What the peer sends after VERSION, in answer to request 1 (a STAT).
    std::string reply;
};

// The server is outside input: whatever it sends, the request ends with an error and nothing is read past
// a packet's end or allocated for a length it merely claims.
TEST(SftpBrokenServer, AMalformedReplyIsAProtocolError) {
    const MalformedCase cases[] = {
        {"length over the limit", U32(0xffffffffu) + "\x69"},
        {"length zero", U32(0)},
        {"attributes cut short", Packet("\x69" + U32(1) + U32(0x0f) + U32(0))},
        {"status without its code", Packet("\x65" + U32(1) + "\x00\x00")},
        {"name count past the packet", Packet("\x68" + U32(1) + U32(0x10000000))},
        {"name longer than the packet", Packet("\x68" + U32(1) + U32(1) + U32(0x7fffffff) + "ab")},
        {"extended attributes past the packet", Packet("\x69" + U32(1) + U32(0x80000000u) + U32(1000))},
        {"an id never sent", Packet("\x69" + U32(77) + U32(0))},
        {"an unknown type", Packet("\x07" + U32(1))},
        {"no id", Packet("\x69\x00")},
    };
    for (const MalformedCase& malformed : cases) {
        SCOPED_TRACE(malformed.name);
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        UniqueFd peer(ends[1]);
        std::string sent = kVersion + malformed.reply;
        ASSERT_EQ(::send(peer.Get(), sent.data(), sent.size(), 0), static_cast<ssize_t>(sent.size()));
        SftpSession session(SftpChannel(UniqueFd(ends[0]), std::chrono::milliseconds(2000)));
        ASSERT_FALSE(session.Start().IsError());
        auto start = Clock::now();
        EXPECT_EQ(SftpStat(session, "/").error.number, EPROTO);
        EXPECT_TRUE(session.IsBroken());
        EXPECT_LT(Clock::now() - start, kBound);
    }
}

TEST(SftpBrokenServer, AMalformedVersionFailsTheStart) {
    const std::string cases[] = {
        Packet("\x02" + U32(3) + U32(5) + "limi"),
        Packet("\x65" + U32(3)),
        Packet("\x02\x00"),
    };
    for (const std::string& version : cases) {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        UniqueFd peer(ends[1]);
        ASSERT_EQ(::send(peer.Get(), version.data(), version.size(), 0),
                  static_cast<ssize_t>(version.size()));
        SftpSession session(SftpChannel(UniqueFd(ends[0]), std::chrono::milliseconds(2000)));
        EXPECT_EQ(session.Start().number, EPROTO);
        EXPECT_EQ(SftpStat(session, "/").error.number, EPROTO);
    }
}

} // namespace
