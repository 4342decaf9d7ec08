#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// A text kept in a TextArena: NUL-terminated bytes that live until the arena is cleared. Copying an
// ArenaText copies the pointer, so many records can share one text.
class ArenaText {
public:
    ArenaText() = default;
    const char* c_str() const { return m_pText; }
    std::string_view view() const { return m_pText; }
    bool empty() const { return *m_pText == '\0'; }

private:
    friend class TextArena;
    explicit ArenaText(const char* text) : m_pText(text) {}
    const char* m_pText = "";
};

// Append-only storage for the texts and records of one comparison result. Everything it hands out is
// released at once by Clear(); there is no freeing of single items, since rows are only ever removed all
// together. Allocation throws std::bad_alloc when memory runs out.
class TextArena {
public:
    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    ArenaText Copy(std::string_view text);
    void* Allocate(std::size_t size, std::size_t alignment);
    void Clear();

    std::size_t BytesReserved() const { return m_nBytesReserved; }

private:
    static constexpr std::size_t kChunkSize = 256 * 1024;

    std::vector<std::unique_ptr<char[]>> m_chunks;
    char* m_pFree = nullptr;
    std::size_t m_nFreeBytes = 0;
    std::size_t m_nBytesReserved = 0;
};
