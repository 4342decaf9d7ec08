#pragma once

#include "tests/support/temporary_folder.h"

#include <ctime>
#include <filesystem>
#include <string>

// A temporary folder tree for one test, removed when the object goes away. Paths are relative to the
// tree's root; missing parent folders are created.
class TestTree {
public:
    const std::string& root() const { return m_folder.Path(); }
    std::string path(const std::string& relative) const;

    // A file with the given last-write time (seconds and nanoseconds since 1970, UTC) and content.
    void file(const std::string& relative, std::time_t seconds, long nanoseconds = 0,
              const std::string& content = "x");
    void folder(const std::string& relative);
    void symlink(const std::string& relative, const std::string& target);

private:
    TemporaryFolder m_folder{"quendril-tree"};
};
