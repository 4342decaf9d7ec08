#include "core/system/folder_identity_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(FolderIdentitySet, HoldsEveryIdentityOnceAcrossDevicesAndGrowth) {
    FolderIdentitySet set;
    constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
    auto identity = [](dev_t device, std::uint64_t inode) { return FolderIdentity{device, inode}; };
    for (dev_t device : {dev_t{0}, dev_t{2049}}) {
        for (std::uint64_t inode = 0; inode < 5000; ++inode)
            EXPECT_TRUE(set.Insert(identity(device, inode * 7919))) << device << " " << inode;
        EXPECT_TRUE(set.Insert(identity(device, kLast)));
    }
    for (dev_t device : {dev_t{0}, dev_t{2049}}) {
        for (std::uint64_t inode = 0; inode < 5000; ++inode) {
            EXPECT_TRUE(set.Contains(identity(device, inode * 7919)));
            EXPECT_FALSE(set.Insert(identity(device, inode * 7919)));
            EXPECT_FALSE(set.Contains(identity(device, inode * 7919 + 1)));
        }
        EXPECT_FALSE(set.Insert(identity(device, kLast)));
    }
    EXPECT_FALSE(set.Contains(identity(7, 0))) << "another device";
    EXPECT_FALSE(set.Contains(identity(7, kLast)));
}

} // namespace
