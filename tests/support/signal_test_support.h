#pragma once

#include "core/fileops/hidden_temporary.h"
#include "tests/support/file_operation_fixture.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Helpers of the tests that end a copy with a signal: a file big enough that its copy is still under way
// when the signal comes, and a wait for the copy's temporary to appear.

// A file of bytes bytes that are not zero (so that no copy can skip them as holes).
inline bool WriteBigFile(const std::string& path, std::size_t bytes) {
    std::vector<char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>('a' + i % 26);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = true;
    for (std::size_t done = 0; written && done < bytes; done += block.size())
        written = std::fwrite(block.data(), 1, std::min(block.size(), bytes - done), file) > 0;
    return std::fclose(file) == 0 && written;
}

inline bool HasCopyTemporary(const std::string& folder) {
    for (const std::string& name : Names(folder))
        if (IsHiddenTemporaryName(name))
            return true;
    return false;
}

// Checks the condition every millisecond until it holds (true) or the time is up (false).
inline bool PollUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The size of the big files: its copy takes a few hundred milliseconds even from the page cache.
inline constexpr std::size_t kBigFileSize = std::size_t(512) << 20;
