#include "core/rows/folder_text.h"

#include <cstring>

std::string FolderText::str() const {
    std::string text;
    AppendTo(text);
    return text;
}

void FolderText::AppendTo(std::string& out) const {
    // The tails are met from the last to the first: size the text once, then fill it from its end.
    std::size_t length = 0;
    for (std::uint32_t node = m_nNode; node; node = NodeAt(node).parent)
        length += std::strlen(NodeAt(node).tail.c_str());
    std::size_t end = out.size() + length;
    out.resize(end);
    for (std::uint32_t node = m_nNode; node; node = NodeAt(node).parent) {
        const char* tail = NodeAt(node).tail.c_str();
        const std::size_t size = std::strlen(tail);
        end -= size;
        std::memcpy(out.data() + end, tail, size);
    }
}

std::string FolderText::Top() const {
    std::uint32_t node = m_nNode;
    while (node && NodeAt(node).parent)
        node = NodeAt(node).parent;
    return node ? std::string(NodeAt(node).tail.view()) : std::string();
}
