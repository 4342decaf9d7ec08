#include "core/fileops/hidden_temporary.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr std::string_view kPrefix = ".quendril-copy-";
constexpr std::size_t kSuffixLength = 6;
constexpr std::string_view kSuffixCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

std::string NewTemporaryName() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixCharacters.size() - 1);
    std::string name(kPrefix);
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        name += kSuffixCharacters[pick(generator)];
    return name;
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool IsHiddenTemporaryName(std::string_view name) {
    if (name.size() != kPrefix.size() + kSuffixLength || !name.starts_with(kPrefix))
        return false;
    return name.substr(kPrefix.size()).find_first_not_of(kSuffixCharacters) == std::string_view::npos;
}

HiddenTemporary::~HiddenTemporary() {
    Remove();
}

HiddenTemporary::HiddenTemporary(HiddenTemporary&& other) noexcept
    : m_folderFd(std::exchange(other.m_folderFd, -1)), m_name(std::move(other.m_name)),
      m_file(std::move(other.m_file)), m_device(other.m_device), m_inode(other.m_inode) {
    other.m_name.clear();
}

HiddenTemporary& HiddenTemporary::operator=(HiddenTemporary&& other) noexcept {
    if (this != &other) {
        Remove();
        m_folderFd = std::exchange(other.m_folderFd, -1);
        m_name = std::move(other.m_name);
        other.m_name.clear();
        m_file = std::move(other.m_file);
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

int HiddenTemporary::Create(int folderFd) {
    Remove();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = NewTemporaryName();
        UniqueFd file(
            ::openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!file.IsOpen()) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        // Where the file system has no locks, no cleaner can lock a temporary either, so none is removed.
        if (::flock(file.Get(), LOCK_EX) != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS &&
            errno != EINVAL) {
            int error = errno;
            ::unlinkat(folderFd, name.c_str(), 0);
            return error;
        }
        // A cleaner may have taken the lock between our create and our lock and removed the name: then
        // this file has no name any more and another one is needed.
        struct stat info;
        if (::fstat(file.Get(), &info) != 0) {
            int error = errno;
            ::unlinkat(folderFd, name.c_str(), 0);
            return error;
        }
        if (info.st_nlink == 0)
            continue;
        m_device = info.st_dev;
        m_inode = info.st_ino;
        m_folderFd = folderFd;
        m_name = std::move(name);
        m_file = std::move(file);
        return 0;
    }
    return EEXIST;
}

bool HiddenTemporary::IsNamed(const std::string& name) const {
    struct stat named;
    return m_file.IsOpen() && ::fstatat(m_folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == m_device && named.st_ino == m_inode;
}

void HiddenTemporary::Placed() {
    m_name.clear();
    m_file.Reset();
}

void HiddenTemporary::Remove() {
    if (m_folderFd >= 0 && IsUnderItsName())
        ::unlinkat(m_folderFd, m_name.c_str(), 0);
    m_name.clear();
    m_file.Reset();
}

void RemoveLeftoverTemporaries(int folderFd) {
    UniqueFd listingFd(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listingFd.IsOpen())
        return;
    DIR* listing = ::fdopendir(listingFd.Get());
    if (!listing)
        return;
    listingFd.Release(); // the stream owns the descriptor now
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsHiddenTemporaryName(entry->d_name))
            continue;
        UniqueFd file(::openat(folderFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat opened, named;
        if (!file.IsOpen() || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 ||
            ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            continue;
        // Remove the name only while it still leads to the file whose lock is held.
        if (::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(listing);
}
