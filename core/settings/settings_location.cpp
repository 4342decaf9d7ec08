#include "core/settings/settings_location.h"

#include "core/system/folder_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home))
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        IsAbsolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

std::string ConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(config))
        return config;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Renames without ever replacing an existing file; EEXIST tells the caller to pick another name.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // The file system cannot refuse to replace by itself.
    if (Exists(to))
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "00000000-000000";
    if (localtime_r(&now, &local))
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

std::string SettingsFolderPath() {
    std::string config = ConfigFolder();
    if (config.empty())
        return {};
    while (config.size() > 1 && config.back() == '/')
        config.pop_back();
    if (config != "/")
        config += '/';
    return config + "Brenvik/Quendril";
}

std::string SettingsStorePath() {
    std::string folder = SettingsFolderPath();
    return folder.empty() ? std::string() : folder + "/settings.sqlite";
}

bool PrepareSettingsStoreFile(const std::string& storePath) {
    std::size_t slash = storePath.rfind('/');
    if (slash == std::string::npos || slash == 0 || !MakeFolders(storePath.substr(0, slash)))
        return false;
    int fd = open(storePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    return errno == EEXIST;
}

bool MoveSettingsStoreAside(const std::string& storePath) {
    const std::string stem = storePath + ".corrupt-" + TimeStamp();
    for (int counter = 0; counter < 1000; ++counter) {
        std::string target = counter == 0 ? stem : stem + "-" + std::to_string(counter);
        if (Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"))
            continue;
        int error = RenameNoReplace(storePath, target);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return false;
        for (const char* suffix : {"-wal", "-shm"}) {
            std::string from = storePath + suffix;
            if (Exists(from))
                RenameNoReplace(from, target + suffix);
        }
        return true;
    }
    return false;
}
