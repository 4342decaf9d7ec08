#pragma once

#include "core/rows/text_region.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// A text kept in a TextArena: NUL-terminated bytes named by their 32-bit offset in the text region, alive
// until their arena is cleared. Copying an ArenaText copies the offset, so many records share one text.
class ArenaText {
public:
    ArenaText() = default;
    const char* c_str() const { return TextRegion::Base() + m_nOffset; }
    std::string_view view() const { return c_str(); }
    bool empty() const { return *c_str() == '\0'; }

private:
    friend class TextArena;
    explicit ArenaText(const char* text) : m_nOffset(TextRegion::OffsetOf(text)) {}
    std::uint32_t m_nOffset = 0;
};

// Append-only storage for the texts and records of one comparison result, in blocks of the text region.
// Everything it hands out is released at once by Clear(); there is no freeing of single items, since rows
// are only ever removed all together. Allocate returns nullptr when memory runs out.
class TextArena {
public:
    TextArena() = default;
    ~TextArena() { Clear(); }
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // The empty text when memory runs out.
    ArenaText Copy(std::string_view text);
    // The arena writes the text into the place it returns; nullptr when memory runs out.
    void* Allocate(std::size_t size, std::size_t alignment);
    void Clear();

    std::size_t BytesReserved() const { return m_nBlocks * TextRegion::kBlockSize; }

private:
    std::vector<std::pair<char*, std::size_t>> m_blocks; // first block and count
    char* m_pFree = nullptr;
    std::size_t m_nFreeBytes = 0;
    std::size_t m_nBlocks = 0;
};
