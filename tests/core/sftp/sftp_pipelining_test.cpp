#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_folder_lister.h"
#include "core/sftp/sftp_requests.h"
#include "tests/core/sftp/sftp_test_files.h"
#include "tests/core/sftp/sftp_test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

std::map<std::string, std::uint64_t> LocalListing(const std::string& path) {
    std::map<std::string, std::uint64_t> names;
    DIR* folder = opendir(path.c_str());
    EXPECT_NE(folder, nullptr);
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        struct stat local {};
        if (name != "." && name != ".." && lstat((path + "/" + name).c_str(), &local) == 0)
            names.emplace(name, static_cast<std::uint64_t>(local.st_size));
    }
    closedir(folder);
    return names;
}

TEST(SftpPipelining, ATenThousandFileFolderListsAsReaddirDoes) {
    SftpTestServer server;
    std::string big = server.Path("big");
    ASSERT_EQ(mkdir(big.c_str(), 0755), 0);
    for (int index = 0; index < 10'000; ++index)
        WriteLocalFile(big + "/file " + std::to_string(index), std::string(index % 7, 'x'));
    // A few small folders beside it, listed at the same time, and one that is missing.
    std::vector<std::string> paths{big};
    for (int index = 0; index < 20; ++index) {
        std::string small = server.Path("small " + std::to_string(index));
        ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
        WriteLocalFile(small + "/only", "x");
        paths.push_back(small);
    }
    paths.push_back(server.Path("missing"));

    SftpFolderLister lister(server.Session());
    for (const std::string& path : paths)
        lister.Add(path);
    std::map<std::string, SftpFolderListing> listings;
    while (std::optional<SftpFolderListing> listing = lister.Next())
        listings.emplace(listing->path, std::move(*listing));
    ASSERT_EQ(listings.size(), paths.size());

    std::map<std::string, std::uint64_t> listed;
    for (const SftpName& entry : listings[big].entries)
        listed.emplace(entry.name, entry.attributes.size);
    EXPECT_EQ(listed.size(), listings[big].entries.size());
    EXPECT_EQ(listed, LocalListing(big));
    for (std::size_t index = 1; index + 1 < paths.size(); ++index) {
        ASSERT_EQ(listings[paths[index]].entries.size(), 1u);
        EXPECT_EQ(listings[paths[index]].entries[0].name, "only");
    }
    EXPECT_EQ(listings[server.Path("missing")].error.number, ENOENT);
    // The server gives up to 100 names a reply: one READDIR per 100 entries (with "." and ".."), and an
    // OPENDIR, the READDIR that finds the end and a CLOSE per folder.
    EXPECT_LE(lister.RequestsSent(), (10'002 / 100 + 1 + 3) + 20 * 4 + 1);
    EXPECT_EQ(server.Session().InFlight(), 0u);
}

// Many requests in flight, collected in another order than sent: each reply goes to its own request, and
// the replies collected by Next are those not yet awaited.
TEST(SftpPipelining, RepliesAreMatchedToTheirRequestsByIdInAnyOrder) {
    SftpTestServer server;
    constexpr int kFiles = 300;
    std::vector<SftpRequestId> ids;
    for (int index = 0; index < kFiles; ++index) {
        WriteLocalFile(server.Path(std::to_string(index)), std::string(index, 'y'));
        ids.push_back(
            server.Session().Send(SftpPathRequest(SftpType::Stat, server.Path(std::to_string(index)))));
    }
    EXPECT_EQ(server.Session().InFlight(), static_cast<std::size_t>(kFiles));
    for (int index = kFiles - 1; index >= kFiles / 2; --index) {
        SftpResult<SftpAttributes> stat = AttributesOf(server.Session().Await(ids[index]));
        ASSERT_TRUE(stat.Ok()) << stat.error.text;
        EXPECT_EQ(stat.value.size, static_cast<std::uint64_t>(index));
    }
    std::set<SftpRequestId> rest;
    for (int count = 0; count < kFiles / 2; ++count) {
        SftpReply reply = server.Session().Next();
        auto place = std::find(ids.begin(), ids.end(), reply.id);
        ASSERT_NE(place, ids.end());
        EXPECT_LT(place - ids.begin(), kFiles / 2);
        EXPECT_EQ(AttributesOf(std::move(reply)).value.size, static_cast<std::uint64_t>(place - ids.begin()));
        rest.insert(*place);
    }
    EXPECT_EQ(rest.size(), static_cast<std::size_t>(kFiles / 2));
    EXPECT_EQ(server.Session().InFlight(), 0u);
    EXPECT_EQ(server.Session().Next().error.number, EINVAL);
    EXPECT_EQ(server.Session().Await(ids[0]).error.number, EINVAL);
}

} // namespace
