#include "core/remote/askpass_program.h"

#include "core/system/executable_path.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kHelperName = "quendril-askpass";

// The absolute path of an executable regular file at path, or empty.
std::string Executable(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat info {};
    if (!::realpath(path.c_str(), resolved) || ::stat(resolved, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::access(resolved, X_OK) != 0)
        return {};
    return resolved;
}

} // namespace

std::string AskpassProgramBeside(const std::string& executablePath) {
    const std::size_t slash = executablePath.rfind('/');
    if (executablePath.empty() || executablePath.front() != '/' || slash == std::string::npos)
        return {};
    const std::string folder = executablePath.substr(0, slash);
    for (const std::string& candidate :
         {folder + "/" + kHelperName, folder + "/" QUENDRIL_LIBEXEC_FROM_BIN "/quendril/" + kHelperName})
        if (std::string found = Executable(candidate); !found.empty())
            return found;
    return {};
}

std::string InstalledAskpassProgram() {
    return AskpassProgramBeside(ExecutablePath());
}
