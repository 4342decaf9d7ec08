#include "tests/support/test_tree.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string TestTree::path(const std::string& relative) const {
    return relative.empty() ? root() : root() + "/" + relative;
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
