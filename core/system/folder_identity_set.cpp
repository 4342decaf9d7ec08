#include "core/system/folder_identity_set.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr std::size_t kFirstSize = 64;

} // namespace

std::size_t FolderIdentitySet::Slot(const Device& device, std::uint64_t inode) {
    const std::size_t mask = device.slots.size() - 1;
    std::size_t slot = static_cast<std::size_t>((inode * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (device.slots[slot] != 0 && device.slots[slot] != inode + 1)
        slot = (slot + 1) & mask;
    return slot;
}

void FolderIdentitySet::Grow(Device& device) {
    std::vector<std::uint64_t> old = std::move(device.slots);
    device.slots.assign(old.empty() ? kFirstSize : 2 * old.size(), 0);
    for (std::uint64_t stored : old)
        if (stored != 0)
            device.slots[Slot(device, stored - 1)] = stored;
}

bool FolderIdentitySet::Insert(const FolderIdentity& identity) {
    auto found = std::find_if(m_devices.begin(), m_devices.end(),
                              [&](const Device& device) { return device.device == identity.device; });
    if (found == m_devices.end()) {
        m_devices.push_back({identity.device, {}});
        found = m_devices.end() - 1;
    }
    Device& device = *found;
    const std::uint64_t inode = identity.inode;
    if (inode == std::numeric_limits<std::uint64_t>::max())
        return !std::exchange(device.hasLastInode, true);
    // At most three quarters full, so that a search ends soon.
    if (4 * (device.count + 1) > 3 * device.slots.size())
        Grow(device);
    std::uint64_t& slot = device.slots[Slot(device, inode)];
    if (slot != 0)
        return false;
    slot = inode + 1;
    ++device.count;
    return true;
}

bool FolderIdentitySet::Contains(const FolderIdentity& identity) const {
    for (const Device& device : m_devices) {
        if (device.device != identity.device)
            continue;
        if (identity.inode == std::numeric_limits<std::uint64_t>::max())
            return device.hasLastInode;
        return !device.slots.empty() && device.slots[Slot(device, identity.inode)] != 0;
    }
    return false;
}
