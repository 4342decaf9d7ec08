#include "bench/scan_settings_folder.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

constexpr std::string_view kPrefix = "quendril-scan-";

std::string TemporaryFolder() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : path.string();
}

UniqueFd OpenFolder(int parentFd, const char* name) {
    return UniqueFd(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

void RemoveStaleScanFolders(const std::string& parent) {
    DIR* listing = ::opendir(parent.c_str());
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        if (!std::string_view(entry->d_name).starts_with(kPrefix))
            continue;
        UniqueFd folder = OpenFolder(::dirfd(listing), entry->d_name);
        struct stat status {};
        if (!folder.IsOpen() || ::fstat(folder.Get(), &status) != 0 || status.st_uid != ::geteuid())
            continue;
        // A run in progress holds its folder locked; the lock is kept while the folder goes.
        if (::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(parent) / entry->d_name, ignored);
    }
    ::closedir(listing);
}

ScanSettingsFolder::ScanSettingsFolder() {
    const std::string parent = TemporaryFolder();
    RemoveStaleScanFolders(parent);
    for (int attempt = 0; attempt < 10 && m_folder.empty(); ++attempt) {
        std::string pattern = (std::filesystem::path(parent) / kPrefix).string() + "XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return;
        UniqueFd folder = OpenFolder(AT_FDCWD, pattern.c_str());
        // Another run's clean-up may have taken the new folder for a stale one before it was locked: then
        // it is gone (or going) once the lock is ours, and a fresh one is made.
        struct stat held {
        }, named{};
        if (folder.IsOpen() && ::flock(folder.Get(), LOCK_EX) == 0 && ::fstat(folder.Get(), &held) == 0 &&
            ::lstat(pattern.c_str(), &named) == 0 && SameFile(held, named)) {
            m_folder = pattern;
            m_lock = std::move(folder);
        }
    }
}

ScanSettingsFolder::~ScanSettingsFolder() {
    std::error_code ignored;
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder, ignored);
}
