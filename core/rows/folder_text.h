#pragma once

#include "core/rows/text_arena.h"

#include <cstdint>
#include <string>

// The folder text of one side of a folder pair, kept in the row store's arena as the text of its parent
// pair's side and the bytes that follow it there (the whole text at the top pair), so a deep tree costs
// about one name per folder instead of one path. The whole text is made on demand.
class FolderText {
public:
    FolderText() = default;

    bool empty() const { return m_nNode == 0; }
    std::string str() const;
    void AppendTo(std::string& out) const;
    // The text of the top folder pair's side, the compared folder itself; empty for the empty text.
    std::string Top() const;

    // Whether both name one stored text; two stored texts may still hold the same bytes.
    bool operator==(const FolderText&) const = default;

private:
    friend class FileRowStore;
    struct Node {
        std::uint32_t parent; // the parent's node, 0 at the top
        ArenaText tail;       // never empty
    };
    static const Node& NodeAt(std::uint32_t offset) {
        return *reinterpret_cast<const Node*>(TextRegion::Base() + offset);
    }

    std::uint32_t m_nNode = 0; // offset of the node in the text region, 0 for the empty text
};
