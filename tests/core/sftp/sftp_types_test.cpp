#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_folder_lister.h"
#include "tests/core/sftp/sftp_test_files.h"
#include "tests/core/sftp/sftp_test_server.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TypeCase {
    const char* name;
    SftpFileType lstatType;
    // What STAT finds through it, or Unknown where STAT fails with statError.
    SftpFileType statType;
    int statError;
};

const TypeCase kTypeCases[] = {
    {"file", SftpFileType::Regular, SftpFileType::Regular, 0},
    {"folder", SftpFileType::Folder, SftpFileType::Folder, 0},
    {"link to folder", SftpFileType::Link, SftpFileType::Folder, 0},
    {"link to parent", SftpFileType::Link, SftpFileType::Folder, 0},
    {"loop a", SftpFileType::Link, SftpFileType::Unknown, ENOENT},
    {"self loop", SftpFileType::Link, SftpFileType::Unknown, ENOENT},
    {"dangling", SftpFileType::Link, SftpFileType::Unknown, ENOENT},
    {"fifo", SftpFileType::Fifo, SftpFileType::Fifo, 0},
};

// Links to folders and loops are links by LSTAT and in the listing (which the server takes by lstat), and a
// FIFO is told by its type, so that a walk neither follows nor opens them.
TEST(SftpTypes, EachEntryIsReportedAsItsOwnType) {
    SftpTestServer server;
    WriteLocalFile(server.Path("file"), "x");
    ASSERT_EQ(mkdir(server.Path("folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink("folder", server.Path("link to folder").c_str()), 0);
    ASSERT_EQ(symlink("..", server.Path("link to parent").c_str()), 0);
    ASSERT_EQ(symlink("loop b", server.Path("loop a").c_str()), 0);
    ASSERT_EQ(symlink("loop a", server.Path("loop b").c_str()), 0);
    ASSERT_EQ(symlink("self loop", server.Path("self loop").c_str()), 0);
    ASSERT_EQ(symlink("missing", server.Path("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(server.Path("fifo").c_str(), 0644), 0);

    std::vector<SftpFolderListing> listings = SftpListFolders(server.Session(), {server.Root()});
    ASSERT_FALSE(listings[0].error.IsError()) << listings[0].error.text;
    std::map<std::string, SftpFileType> listed;
    for (const SftpName& entry : listings[0].entries)
        listed.emplace(entry.name, entry.attributes.Type());

    for (const TypeCase& entry : kTypeCases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(listed[entry.name], entry.lstatType);
        SftpResult<SftpAttributes> lstat = SftpLstat(server.Session(), server.Path(entry.name));
        ASSERT_TRUE(lstat.Ok()) << lstat.error.text;
        EXPECT_EQ(lstat.value.Type(), entry.lstatType);
        SftpResult<SftpAttributes> stat = SftpStat(server.Session(), server.Path(entry.name));
        EXPECT_EQ(stat.error.number, entry.statError);
        if (stat.Ok()) {
            EXPECT_EQ(stat.value.Type(), entry.statType);
        }
    }
    SftpResult<std::string> target = SftpReadLink(server.Session(), server.Path("loop a"));
    ASSERT_TRUE(target.Ok()) << target.error.text;
    EXPECT_EQ(target.value, "loop b");
}

TEST(SftpTypes, SymlinkMakesALinkThatReadsItsTarget) {
    SftpTestServer server;
    ASSERT_FALSE(SftpSymlink(server.Session(), "some/target", server.Path("link")).IsError());
    char target[64] = {};
    ASSERT_EQ(readlink(server.Path("link").c_str(), target, sizeof target - 1), 11);
    EXPECT_STREQ(target, "some/target");
}

} // namespace
