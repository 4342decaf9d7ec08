#include "tests/support/test_tree.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TestTree::TestTree() {
    std::string pattern = (fs::temp_directory_path() / "quendril-tree-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
}

TestTree::~TestTree() {
    std::error_code ignored;
    // Make every folder writable again so that permission tests do not leave their trees behind.
    for (auto it =
             fs::recursive_directory_iterator(m_root, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_root, ignored);
}

std::string TestTree::path(const std::string& relative) const {
    return relative.empty() ? m_root : m_root + "/" + relative;
}

void TestTree::folder(const std::string& relative) {
    fs::create_directories(path(relative));
}

void TestTree::file(const std::string& relative, std::time_t seconds, long nanoseconds,
                    const std::string& content) {
    std::string full = path(relative);
    fs::create_directories(fs::path(full).parent_path());
    int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + full);
    if (::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        ::close(fd);
        throw std::runtime_error("cannot write " + full);
    }
    timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ::futimens(fd, times);
    ::close(fd);
}

void TestTree::symlink(const std::string& relative, const std::string& target) {
    std::string full = path(relative);
    fs::create_directories(fs::path(full).parent_path());
    fs::create_symlink(target, full);
}
