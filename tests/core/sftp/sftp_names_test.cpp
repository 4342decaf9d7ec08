#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_folder_lister.h"
#include "tests/core/sftp/sftp_test_files.h"
#include "tests/core/sftp/sftp_test_server.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names whose bytes a client could change on the way: each must be listed and found under exactly them.
const std::string kOddNames[] = {
    "line\nbreak",
    "back\\slash",
    std::string("invalid\xff\xfe utf8"),
    ".leading full stop",
    "trailing space ",
    "quote\"and'apostrophe",
    "percent%2Fslash",
    std::string("latin1 \xe9t\xe9"),
    "\xe6\x97\xa5\xe6\x9c\xac",
    "-dash",
    "*star?",
};

TEST(SftpNames, OddNamesAreListedAndStatedUnderTheirOwnBytes) {
    SftpTestServer server;
    std::map<std::string, std::size_t> expected;
    for (const std::string& name : kOddNames) {
        std::string content(expected.size() + 1, 'x');
        WriteLocalFile(server.Path(name), content);
        expected.emplace(name, content.size());
    }

    std::vector<SftpFolderListing> listings = SftpListFolders(server.Session(), {server.Root()});
    ASSERT_EQ(listings.size(), 1u);
    ASSERT_FALSE(listings[0].error.IsError()) << listings[0].error.text;
    std::map<std::string, std::size_t> listed;
    for (const SftpName& entry : listings[0].entries)
        listed.emplace(entry.name, entry.attributes.size);
    EXPECT_EQ(listed, expected);

    for (const auto& [name, size] : expected) {
        SftpResult<SftpAttributes> stat = SftpLstat(server.Session(), server.Path(name));
        ASSERT_TRUE(stat.Ok()) << name << ": " << stat.error.text;
        EXPECT_EQ(stat.value.size, size) << name;
        EXPECT_EQ(stat.value.Type(), SftpFileType::Regular) << name;
    }
}

TEST(SftpNames, AttributesCarryOwnerPermissionsAndWholeSecondTimes) {
    SftpTestServer server;
    std::string path = server.Path("file");
    WriteLocalFile(path, "12345");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    timespec times[2] = {{1'000'000'007, 900'000'000}, {2'000'000'003, 999'999'999}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    SftpResult<SftpAttributes> stat = SftpStat(server.Session(), path);
    ASSERT_TRUE(stat.Ok()) << stat.error.text;
    EXPECT_EQ(stat.value.size, 5u);
    EXPECT_EQ(stat.value.uid, getuid());
    EXPECT_EQ(stat.value.gid, getgid());
    EXPECT_EQ(stat.value.permissions, S_IFREG | 0640u);
    EXPECT_EQ(stat.value.atime, 1'000'000'007u);
    EXPECT_EQ(stat.value.mtime, 2'000'000'003u);

    // Set back through the server, the times come back to the second and the permissions as given.
    SftpAttributes changed;
    changed.WithPermissions(0604).WithTimes(1'500'000'000, 1'600'000'001);
    ASSERT_FALSE(SftpSetstat(server.Session(), path, changed).IsError());
    struct stat local {};
    ASSERT_EQ(::stat(path.c_str(), &local), 0);
    EXPECT_EQ(local.st_mode & 07777, 0604u);
    EXPECT_EQ(local.st_mtim.tv_sec, 1'600'000'001);
    EXPECT_EQ(local.st_mtim.tv_nsec, 0);
}

} // namespace
