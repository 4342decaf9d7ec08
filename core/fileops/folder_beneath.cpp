#include "core/fileops/folder_beneath.h"

#include "core/fileops/file_operation_context.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens one level; a link there answers ELOOP whatever it leads to.
int OpenLevel(int parentFd, const std::string& name, UniqueFd& level) {
    level.Reset(::openat(parentFd, name.c_str(), kFolderFlags));
    if (level.IsOpen())
        return 0;
    int error = errno;
    struct stat info;
    if ((error == ELOOP || error == ENOTDIR) &&
        ::fstatat(parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        return ELOOP;
    return error;
}

} // namespace

BeneathResult OpenFolderBeneath(int baseFd, std::string_view relative, bool create) {
    BeneathResult result;
    result.folder.Reset(::fcntl(baseFd, F_DUPFD_CLOEXEC, 0));
    if (!result.folder.IsOpen()) {
        result.error = errno;
        return result;
    }
    std::size_t start = 0;
    while (start < relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos)
            end = relative.size();
        const std::string name(relative.substr(start, end - start));
        result.stopped = std::string(relative.substr(0, end));
        start = end + 1;
        if (name.empty())
            continue;
        if (name == "." || name == "..") {
            result.error = EINVAL;
            break;
        }
        UniqueFd level;
        int error = OpenLevel(result.folder.Get(), name, level);
        if (error == ENOENT && create) {
            if (::mkdirat(result.folder.Get(), name.c_str(), 0777) != 0 && errno != EEXIST)
                error = errno;
            else
                error = OpenLevel(result.folder.Get(), name, level);
        }
        if (error) {
            result.error = error;
            result.missing = error == ENOENT;
            break;
        }
        result.folder = std::move(level);
    }
    if (result.error)
        result.folder.Reset();
    else
        result.stopped.clear();
    return result;
}

std::string WithoutEndSlashes(const std::string& folder) {
    std::size_t end = folder.find_last_not_of('/');
    return end == std::string::npos ? folder.substr(0, 1) : folder.substr(0, end + 1);
}

bool PathBelow(const std::string& path, const std::string& folder, std::string& relative) {
    if (folder == "/") {
        relative = path.substr(1);
        return IsFullPath(path);
    }
    if (path == folder) {
        relative.clear();
        return true;
    }
    if (!path.starts_with(folder) || path[folder.size()] != '/')
        return false;
    relative = path.substr(folder.size() + 1);
    return true;
}

std::string PathBeneath(const std::string& folder, const std::string& relative) {
    return (folder == "/" ? "" : folder) + "/" + relative;
}
