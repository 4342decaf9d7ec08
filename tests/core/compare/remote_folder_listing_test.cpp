#include "core/compare/remote_folder_listing.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The server's names are outside input: only a name one step below the folder becomes an entry, with its
// bytes as sent.
TEST(RemoteFolderListing, KeepsOnlyNamesOneStepBelowTheFolder) {
    const struct {
        std::string name;
        bool kept;
    } cases[] = {
        {"plain.txt", true},
        {"new\nline\\bad\xff", true},
        {".hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../escape", false},
        {"a/b", false},
        {std::string("nul\0inside", 10), false},
        {std::string(65536, 'x'), false},
    };
    RemoteFolderListing listing;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name.substr(0, 20));
        const long index = listing.Add(item.name, RemoteFolderListing::Kind::File, false, 1700000000);
        EXPECT_EQ(index >= 0, item.kept);
        if (index >= 0) {
            RemoteFolderListing::Entry& entry = listing.Entries()[static_cast<std::size_t>(index)];
            EXPECT_EQ(listing.Name(entry), item.name);
            timespec lastWrite{};
            EXPECT_EQ(listing.Classify(entry, &lastWrite), RemoteFolderListing::Kind::File);
            EXPECT_EQ(lastWrite.tv_sec, 1700000000);
        }
    }
}

} // namespace
