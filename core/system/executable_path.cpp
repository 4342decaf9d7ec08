#include "core/system/executable_path.h"

#include <climits>
#include <string_view>
#include <unistd.h>

std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string_view text(path, static_cast<std::size_t>(length));
    constexpr std::string_view kDeleted = " (deleted)";
    if (text.ends_with(kDeleted))
        text.remove_suffix(kDeleted.size());
    return std::string(text);
}
