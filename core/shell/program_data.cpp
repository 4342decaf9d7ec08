#include "core/shell/program_data.h"

#include "core/system/executable_path.h"

#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<std::string>& ChosenFolder() {
    static std::optional<std::string> folder;
    return folder;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The path without "." and ".." steps where it exists, so the help page's address reads plainly.
std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

} // namespace

std::string DataFolderBeside(const std::string& executablePath) {
    const std::size_t slash = executablePath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : executablePath.substr(0, slash);
    const std::string installed = folder + "/" QUENDRIL_DATA_FROM_BIN;
    if (IsFolder(installed + "/quendril"))
        return Resolved(installed);
    return folder + "/share";
}

const std::string& ProgramDataFolder() {
    std::optional<std::string>& folder = ChosenFolder();
    if (!folder)
        folder = DataFolderBeside(ExecutablePath());
    return *folder;
}

void SetProgramDataFolder(std::string folder) {
    ChosenFolder() = std::move(folder);
}

std::string ProgramLocaleFolder() {
    return ProgramDataFolder() + "/locale";
}
