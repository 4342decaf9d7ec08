// Preloaded into a benchmark's commands: every stat call waits QUENDRIL_STAT_DELAY_US microseconds
// (default 100) before it runs, as on a network file system where each one is a round trip. Listing
// folders is not slowed.

#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

void Wait() {
    static const long delay = [] {
        const char* text = std::getenv("QUENDRIL_STAT_DELAY_US");
        return text ? std::atol(text) : 100L;
    }();
    timespec pause{delay / 1000000, (delay % 1000000) * 1000};
    nanosleep(&pause, nullptr);
}

template <typename Function> Function* Real(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

} // namespace

#define QUENDRIL_FORWARD(name, params, args)                                                                 \
    extern "C" int name params {                                                                             \
        static auto* real = Real<int params>(#name);                                                         \
        Wait();                                                                                              \
        return real args;                                                                                    \
    }

QUENDRIL_FORWARD(fstatat, (int fd, const char* path, struct stat* info, int flags), (fd, path, info, flags))
QUENDRIL_FORWARD(fstatat64, (int fd, const char* path, struct stat64* info, int flags),
                 (fd, path, info, flags))
QUENDRIL_FORWARD(stat, (const char* path, struct stat* info), (path, info))
QUENDRIL_FORWARD(stat64, (const char* path, struct stat64* info), (path, info))
QUENDRIL_FORWARD(lstat, (const char* path, struct stat* info), (path, info))
QUENDRIL_FORWARD(lstat64, (const char* path, struct stat64* info), (path, info))
QUENDRIL_FORWARD(statx, (int fd, const char* path, int flags, unsigned mask, struct statx* info),
                 (fd, path, flags, mask, info))
