#include "core/rows/text_arena.h"

#include <cstring>

void* TextArena::Allocate(std::size_t size, std::size_t alignment) {
    auto padding = [&](const char* at) {
        return (alignment - reinterpret_cast<std::uintptr_t>(at) % alignment) % alignment;
    };
    if (!m_pFree || padding(m_pFree) + size > m_nFreeBytes) {
        std::size_t count = (size + alignment + TextRegion::kBlockSize - 1) / TextRegion::kBlockSize;
        char* first = TextRegion::AllocateBlocks(count);
        if (!first)
            return nullptr;
        try {
            m_blocks.emplace_back(first, count);
        } catch (...) {
            TextRegion::FreeBlocks(first, count);
            return nullptr;
        }
        m_nBlocks += count;
        m_pFree = first;
        m_nFreeBytes = count * TextRegion::kBlockSize;
    }
    char* result = m_pFree + padding(m_pFree);
    m_nFreeBytes -= result + size - m_pFree;
    m_pFree = result + size;
    return result;
}

ArenaText TextArena::Copy(std::string_view text) {
    if (text.empty())
        return ArenaText();
    char* copy = static_cast<char*>(Allocate(text.size() + 1, 1));
    if (!copy)
        return ArenaText();
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return ArenaText(copy);
}

void TextArena::Clear() {
    for (auto [first, count] : m_blocks)
        TextRegion::FreeBlocks(first, count);
    std::vector<std::pair<char*, std::size_t>>().swap(m_blocks);
    m_pFree = nullptr;
    m_nFreeBytes = 0;
    m_nBlocks = 0;
}
