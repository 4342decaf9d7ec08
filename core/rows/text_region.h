#pragma once

#include <cstddef>
#include <cstdint>

// One reservation of address space for the whole process, from which every TextArena takes its blocks,
// so that any text or record of any comparison result is named by a 32-bit offset from one base. Memory is
// committed a block at a time as it is handed out, and given back to the system when a block is freed.
namespace TextRegion {

inline constexpr std::size_t kBlockSize = 256 * 1024;

// The start of the region; the byte at offset 0 is always '\0', so offset 0 names the empty text.
char* Base();

// Hands out count contiguous blocks, or nullptr when the region is used up.
char* AllocateBlocks(std::size_t count);
// Gives blocks back for reuse; their memory returns to the system.
void FreeBlocks(char* first, std::size_t count);

inline std::uint32_t OffsetOf(const void* address) {
    return static_cast<std::uint32_t>(static_cast<const char*>(address) - Base());
}

} // namespace TextRegion
