#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// A temporary folder tree for one test, removed when the object goes away. Paths are relative to the
// tree's root; missing parent folders are created.
class TestTree {
public:
    TestTree();
    ~TestTree();
    TestTree(const TestTree&) = delete;
    TestTree& operator=(const TestTree&) = delete;

    const std::string& root() const { return m_root; }
    std::string path(const std::string& relative) const;

    // A file with the given last-write time (seconds and nanoseconds since 1970, UTC) and content.
    void file(const std::string& relative, std::time_t seconds, long nanoseconds = 0,
              const std::string& content = "x");
    void folder(const std::string& relative);
    void symlink(const std::string& relative, const std::string& target);

private:
    std::string m_root;
};
