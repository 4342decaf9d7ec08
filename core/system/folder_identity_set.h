#pragma once

#include "core/system/directory_search.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A set of folder identities that costs little per folder: for each device, one open-addressing table of
// inode numbers.
class FolderIdentitySet {
public:
    // Adds the identity; false when it was in the set already.
    bool Insert(const FolderIdentity& identity);
    bool Contains(const FolderIdentity& identity) const;

private:
    struct Device {
        dev_t device;
        std::vector<std::uint64_t> slots; // inode + 1; 0 is a free slot
        std::size_t count = 0;
        bool hasLastInode = false; // the one inode that does not fit the slots' coding
    };

    static std::size_t Slot(const Device& device, std::uint64_t inode);
    static void Grow(Device& device);

    std::vector<Device> m_devices; // rarely more than a few
};
