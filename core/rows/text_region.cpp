#include "core/rows/text_region.h"

#include <mutex>
#include <sys/mman.h>
#include <vector>

namespace {

// The address space is only reserved; nothing is committed until a block is handed out.
struct Region {
    char* base = nullptr;
    std::size_t blocks = 0;    // blocks in the reservation
    std::size_t nextFresh = 1; // block 0 holds the empty text
    std::vector<char*> freeBlocks;
    std::mutex mutex;

    Region() {
        // Under a limit of address space (ulimit -v) the largest reservation that fits is taken.
        for (std::size_t size : {std::size_t{4} << 30, std::size_t{1} << 30, std::size_t{256} << 20,
                                 std::size_t{64} << 20, std::size_t{16} << 20}) {
            void* address =
                mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (address != MAP_FAILED) {
                base = static_cast<char*>(address);
                blocks = size / TextRegion::kBlockSize;
                break;
            }
        }
        if (base && mprotect(base, 4096, PROT_READ | PROT_WRITE) != 0)
            base = nullptr;
        if (!base) {
            // Without a reservation every allocation fails, but offset 0 still reads as the empty text.
            static char empty[1] = {'\0'};
            base = empty;
            blocks = 0;
        }
    }
};

Region& TheRegion() {
    static Region region;
    return region;
}

} // namespace

char* TextRegion::Base() {
    return TheRegion().base;
}

char* TextRegion::AllocateBlocks(std::size_t count) {
    Region& region = TheRegion();
    std::lock_guard lock(region.mutex);
    if (count == 1 && !region.freeBlocks.empty()) {
        char* block = region.freeBlocks.back();
        region.freeBlocks.pop_back();
        return block;
    }
    if (region.blocks < count || region.nextFresh > region.blocks - count)
        return nullptr;
    char* first = region.base + region.nextFresh * kBlockSize;
    if (mprotect(first, count * kBlockSize, PROT_READ | PROT_WRITE) != 0)
        return nullptr;
    region.nextFresh += count;
    return first;
}

void TextRegion::FreeBlocks(char* first, std::size_t count) {
    Region& region = TheRegion();
    madvise(first, count * kBlockSize, MADV_DONTNEED);
    std::lock_guard lock(region.mutex);
    for (std::size_t i = 0; i < count; ++i)
        region.freeBlocks.push_back(first + i * kBlockSize);
}
