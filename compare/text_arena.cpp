#include "compare/text_arena.h"

#include <cstdint>
#include <cstring>

void* TextArena::Allocate(std::size_t size, std::size_t alignment) {
    std::size_t padding = (alignment - reinterpret_cast<std::uintptr_t>(m_pFree) % alignment) % alignment;
    if (!m_pFree || padding + size > m_nFreeBytes) {
        // A block larger than a chunk gets a chunk of its own; the current chunk keeps its free space.
        std::size_t chunkSize = size + alignment > kChunkSize ? size + alignment : kChunkSize;
        auto chunk = std::make_unique_for_overwrite<char[]>(chunkSize);
        char* start = chunk.get();
        m_chunks.push_back(std::move(chunk));
        m_nBytesReserved += chunkSize;
        if (chunkSize != kChunkSize) {
            std::size_t pad = (alignment - reinterpret_cast<std::uintptr_t>(start) % alignment) % alignment;
            return start + pad;
        }
        m_pFree = start;
        m_nFreeBytes = chunkSize;
        padding = (alignment - reinterpret_cast<std::uintptr_t>(m_pFree) % alignment) % alignment;
    }
    char* result = m_pFree + padding;
    m_pFree = result + size;
    m_nFreeBytes -= padding + size;
    return result;
}

ArenaText TextArena::Copy(std::string_view text) {
    if (text.empty())
        return ArenaText();
    char* copy = static_cast<char*>(Allocate(text.size() + 1, 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return ArenaText(copy);
}

void TextArena::Clear() {
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_pFree = nullptr;
    m_nFreeBytes = 0;
    m_nBytesReserved = 0;
}
