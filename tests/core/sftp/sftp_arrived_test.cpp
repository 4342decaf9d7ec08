#include "core/sftp/sftp_folder_lister.h"
#include "core/sftp/sftp_requests.h"
#include "tests/core/sftp/sftp_test_files.h"
#include "tests/core/sftp/sftp_test_server.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;

// Taking in what has arrived, in short waits between which a window's messages are pumped: a server that
// stays quiet breaks nothing, and the replies and listings come once it answers.
TEST(SftpArrived, ShortWaitsForAQuietServerBreakNothingAndTakeTheRepliesWhenTheyCome) {
    SftpTestServer server;
    for (int index = 0; index < 30; ++index)
        WriteLocalFile(server.Path("file " + std::to_string(index)), "x");
    SftpSession& session = server.Session();
    const pid_t pid = server.Process().Pid();
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);

    SftpFolderLister lister(session);
    lister.Add(server.Root());
    const SftpRequestId stat = session.Send(SftpPathRequest(SftpType::Stat, server.Root()));
    EXPECT_FALSE(lister.NextArrived().has_value());
    const auto start = std::chrono::steady_clock::now();
    for (int wait = 0; wait < 5; ++wait)
        session.ReadArrived(20ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_FALSE(session.IsBroken());
    EXPECT_EQ(session.Arrived().id, 0u);

    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    std::optional<SftpFolderListing> listing;
    bool statArrived = false;
    for (int wait = 0; wait < 500 && !(listing && statArrived); ++wait) {
        session.ReadArrived(10ms);
        if (SftpReply reply = session.Arrived([&](SftpRequestId id) { return id == stat; }); reply.id == stat)
            statArrived = !reply.error.IsError();
        if (!listing)
            listing = lister.NextArrived();
    }
    EXPECT_TRUE(statArrived);
    ASSERT_TRUE(listing.has_value());
    EXPECT_FALSE(listing->error.IsError());
    EXPECT_EQ(listing->entries.size(), 30u);
}

} // namespace
