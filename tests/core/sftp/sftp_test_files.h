#pragma once

#include <fstream>
#include <iterator>
#include <string>

// Writes content to the local file at path, replacing it.
inline void WriteLocalFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::string ReadLocalFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}
