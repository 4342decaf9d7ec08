#include "core/shell/program_data.h"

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

std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string_view text(path, static_cast<std::size_t>(length));
    // A program replaced on disk while it runs (a package upgrade) still finds the new copy's data.
    constexpr std::string_view kDeleted = " (deleted)";
    if (text.ends_with(kDeleted))
        text.remove_suffix(kDeleted.size());
    return std::string(text);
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

std::string ProgramHelperPath(const std::string& name) {
    const std::string executable = ExecutablePath();
    const std::size_t slash = executable.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : executable.substr(0, slash);
    const std::string beside = folder + "/" + name;
    if (::access(beside.c_str(), X_OK) == 0)
        return beside;
    return Resolved(folder + "/" QUENDRIL_HELPERS_FROM_BIN "/" + name);
}
