#include "core/system/open_file_limit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>

void RaiseOpenFileLimit() {
    constexpr rlim_t kWanted = 4096;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kWanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? kWanted : std::min(kWanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

std::optional<std::size_t> FreeFileHandles() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    DIR* handles = ::opendir("/proc/self/fd");
    if (!handles) {
        if (errno == EMFILE || errno == ENFILE)
            return 0;
        return std::nullopt;
    }
    // The listing's own handle is free again once it is closed.
    const int own = ::dirfd(handles);
    std::size_t used = 0;
    while (const dirent* entry = ::readdir(handles)) {
        if (entry->d_name[0] == '.')
            continue;
        const unsigned long number = std::strtoul(entry->d_name, nullptr, 10);
        if (number < limit.rlim_cur && number != static_cast<unsigned long>(own))
            ++used;
    }
    ::closedir(handles);
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}
