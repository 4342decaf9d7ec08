#pragma once

#include <cstdint>
#include <string>

// The bytes a server would send, for tests that play the server on a socket pair.
inline std::string U32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A packet: the body behind its length.
inline std::string Packet(const std::string& body) {
    return U32(static_cast<std::uint32_t>(body.size())) + body;
}

// A string field: the bytes behind their length.
inline std::string Text(const std::string& text) {
    return U32(static_cast<std::uint32_t>(text.size())) + text;
}
