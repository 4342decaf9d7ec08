#include "core/remote/private_runtime_folder.h"

#include "core/system/translation.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_folder;
std::string g_error;
std::string g_madeTemporary;

void RemoveTemporaryFolder() {
    if (!g_madeTemporary.empty())
        ::rmdir(g_madeTemporary.c_str());
}

std::string MakeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        const std::string path = std::string(runtime) + "/quendril";
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            g_error =
                FormatText(Translate("The folder %s cannot be made: %s"), path.c_str(), std::strerror(errno));
            return {};
        }
        return IsPrivateFolder(path, g_error) ? path : std::string();
    }
    std::string pattern = "/tmp/quendril-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        g_error =
            FormatText(Translate("The folder %s cannot be made: %s"), pattern.c_str(), std::strerror(errno));
        return {};
    }
    g_madeTemporary = pattern;
    std::atexit(RemoveTemporaryFolder);
    return pattern;
}

} // namespace

bool IsPrivateFolder(const std::string& path, std::string& error) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        error = FormatText(Translate("The folder %s cannot be read: %s"), path.c_str(), std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        error = FormatText(Translate("The folder %s is not private to this user."), path.c_str());
        return false;
    }
    return true;
}

std::string PrivateRuntimeFolder(std::string& error) {
    static std::once_flag once;
    std::call_once(once, [] { g_folder = MakeFolder(); });
    error = g_error;
    return g_folder;
}
