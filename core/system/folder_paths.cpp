#include "core/system/folder_paths.h"

#include <cerrno>
#include <sys/stat.h>

std::string ParentFolder(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FolderIsMissing(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool MakeFolders(const std::string& path, std::size_t keep) {
    if (IsFolder(path))
        return true;
    for (std::size_t slash = path.find('/', keep + 1);; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        if (!level.empty() && level.back() != '/' && ::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return IsFolder(path);
    }
}
