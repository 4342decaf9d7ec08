#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_file_transfer.h"
#include "core/sftp/sftp_requests.h"
#include "tests/core/sftp/sftp_test_files.h"
#include "tests/core/sftp/sftp_test_server.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t index = 0; index < size; ++index)
        bytes[index] = static_cast<char>((index * 131 + index / 7) & 0xff);
    return bytes;
}

std::string ReadWhole(SftpSession& session, const std::string& path, std::size_t window) {
    SftpResult<std::string> handle = SftpOpen(session, path, kSftpOpenRead);
    EXPECT_TRUE(handle.Ok()) << handle.error.text;
    std::string bytes;
    SftpResult<std::uint64_t> read = SftpReadFile(
        session, handle.value, 0,
        [&](std::string_view piece) {
            bytes.append(piece);
            return true;
        },
        std::numeric_limits<std::uint64_t>::max(), window);
    EXPECT_TRUE(read.Ok()) << read.error.text;
    EXPECT_EQ(read.value, bytes.size());
    EXPECT_FALSE(SftpClose(session, handle.value).IsError());
    return bytes;
}

// A replace as a copy to the server makes it: a new temporary opened exclusively, written with writes in
// flight, made durable, given its mode and time and read back; the old file linked aside; the temporary
// renamed over the name in one step.
TEST(SftpRoundTrip, AFileIsReplacedByPosixRenameWithTheOldOneKeptByHardLink) {
    SftpTestServer server;
    SftpSession& session = server.Session();
    WriteLocalFile(server.Path("name"), "the old content");
    const std::string content = Pattern(3 * session.Limits().maxWriteLength + 12345);

    SftpResult<std::string> handle =
        SftpOpen(session, server.Path(".name.tmp"), kSftpOpenWrite | kSftpOpenCreate | kSftpOpenExclusive,
                 SftpAttributes().WithPermissions(0600));
    ASSERT_TRUE(handle.Ok()) << handle.error.text;
    SftpResult<std::uint64_t> written = SftpWriteFile(session, handle.value, 0, content, 4);
    ASSERT_TRUE(written.Ok()) << written.error.text;
    EXPECT_EQ(written.value, content.size());
    EXPECT_FALSE(SftpFsync(session, handle.value).IsError());
    EXPECT_FALSE(SftpFsetstat(session, handle.value,
                              SftpAttributes().WithPermissions(0640).WithTimes(1, 1'700'000'000))
                     .IsError());
    SftpResult<SftpAttributes> back = SftpFstat(session, handle.value);
    ASSERT_TRUE(back.Ok()) << back.error.text;
    EXPECT_EQ(back.value.size, content.size());
    EXPECT_EQ(back.value.mtime, 1'700'000'000u);
    EXPECT_EQ(back.value.permissions & 07777, 0640u);
    EXPECT_FALSE(SftpClose(session, handle.value).IsError());

    // The draft's rename will not replace a name; an existing exclusive create fails too.
    EXPECT_TRUE(SftpRename(session, server.Path(".name.tmp"), server.Path("name")).IsError());
    EXPECT_EQ(SftpOpen(session, server.Path("name"), kSftpOpenWrite | kSftpOpenCreate | kSftpOpenExclusive)
                  .error.status,
              SftpStatus::Failure);

    ASSERT_EQ(mkdir(server.Path("trash").c_str(), 0700), 0);
    ASSERT_FALSE(SftpHardlink(session, server.Path("name"), server.Path("trash/name")).IsError());
    ASSERT_FALSE(SftpPosixRename(session, server.Path(".name.tmp"), server.Path("name")).IsError());

    EXPECT_EQ(ReadLocalFile(server.Path("name")), content);
    EXPECT_EQ(ReadLocalFile(server.Path("trash/name")), "the old content");
    EXPECT_NE(access(server.Path(".name.tmp").c_str(), F_OK), 0);
    for (std::size_t window : {1u, 3u, 64u})
        EXPECT_EQ(ReadWhole(session, server.Path("name"), window), content) << window;
}

// Reads of every size around the read length's multiples, through windows of one and of many.
TEST(SftpRoundTrip, PipelinedReadsGiveTheFileInOrder) {
    SftpTestServer server;
    SftpSession& session = server.Session();
    const std::size_t chunk = session.Limits().maxReadLength;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, chunk - 1, chunk, chunk + 1, 5 * chunk + 7}) {
        SCOPED_TRACE(size);
        std::string content = Pattern(size);
        WriteLocalFile(server.Path("file"), content);
        EXPECT_EQ(ReadWhole(session, server.Path("file"), 1), content);
        EXPECT_EQ(ReadWhole(session, server.Path("file"), 16), content);
    }
    // A range from the middle, and a sink that stops.
    std::string content = Pattern(3 * chunk);
    WriteLocalFile(server.Path("file"), content);
    SftpResult<std::string> handle = SftpOpen(session, server.Path("file"), kSftpOpenRead);
    std::string middle;
    SftpResult<std::uint64_t> read = SftpReadFile(
        session, handle.value, chunk / 2,
        [&](std::string_view piece) {
            middle.append(piece);
            return true;
        },
        chunk + 3);
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(middle, content.substr(chunk / 2, chunk + 3));
    int pieces = 0;
    read = SftpReadFile(session, handle.value, 0, [&](std::string_view) { return ++pieces < 2; });
    EXPECT_EQ(read.error.number, ECANCELED);
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(session.InFlight(), 0u);
    EXPECT_FALSE(SftpClose(session, handle.value).IsError());
}

TEST(SftpRoundTrip, FoldersAndNamesAreMadeAndRemoved) {
    SftpTestServer server;
    SftpSession& session = server.Session();
    ASSERT_FALSE(
        SftpMakeFolder(session, server.Path("made"), SftpAttributes().WithPermissions(0750)).IsError());
    struct stat local {};
    ASSERT_EQ(stat(server.Path("made").c_str(), &local), 0);
    EXPECT_TRUE(S_ISDIR(local.st_mode));
    EXPECT_EQ(SftpMakeFolder(session, server.Path("made")).number, EIO);
    WriteLocalFile(server.Path("made/inside"), "x");
    EXPECT_TRUE(SftpRemoveFolder(session, server.Path("made")).IsError());
    SftpResult<std::string> real = SftpRealPath(session, server.Path("made/../made/./inside"));
    ASSERT_TRUE(real.Ok()) << real.error.text;
    EXPECT_EQ(real.value, server.Path("made/inside"));
    EXPECT_FALSE(SftpRemove(session, server.Path("made/inside")).IsError());
    EXPECT_EQ(SftpRemove(session, server.Path("made/inside")).number, ENOENT);
    EXPECT_FALSE(SftpRemoveFolder(session, server.Path("made")).IsError());
    EXPECT_NE(access(server.Path("made").c_str(), F_OK), 0);
}

} // namespace

namespace {

TEST(SftpRoundTrip, TheServerCopiesBetweenTwoOfItsOpenFiles) {
    SftpTestServer server;
    SftpSession& session = server.Session();
    const std::string content = Pattern(300'000);
    WriteLocalFile(server.Path("from"), content);
    SftpResult<std::string> from = SftpOpen(session, server.Path("from"), kSftpOpenRead);
    SftpResult<std::string> to =
        SftpOpen(session, server.Path("to"), kSftpOpenWrite | kSftpOpenCreate | kSftpOpenExclusive);
    ASSERT_TRUE(from.Ok() && to.Ok());
    EXPECT_FALSE(SftpCopyData(session, from.value, 0, 0, to.value, 0).IsError());
    EXPECT_FALSE(SftpClose(session, from.value).IsError());
    EXPECT_FALSE(SftpClose(session, to.value).IsError());
    EXPECT_EQ(ReadLocalFile(server.Path("to")), content);
}

// lsetstat sets the times of a link itself; setstat those of the file it leads to.
TEST(SftpRoundTrip, LsetstatChangesTheLinkAndNotItsTarget) {
    SftpTestServer server;
    SftpSession& session = server.Session();
    WriteLocalFile(server.Path("target"), "x");
    ASSERT_EQ(symlink("target", server.Path("link").c_str()), 0);
    ASSERT_FALSE(
        SftpSetstat(session, server.Path("target"), SftpAttributes().WithTimes(5, 1'000'000'000)).IsError());
    ASSERT_FALSE(
        SftpLsetstat(session, server.Path("link"), SftpAttributes().WithTimes(7, 1'200'000'000)).IsError());
    struct stat local {};
    ASSERT_EQ(lstat(server.Path("link").c_str(), &local), 0);
    EXPECT_EQ(local.st_mtim.tv_sec, 1'200'000'000);
    ASSERT_EQ(stat(server.Path("target").c_str(), &local), 0);
    EXPECT_EQ(local.st_mtim.tv_sec, 1'000'000'000);
}

} // namespace
