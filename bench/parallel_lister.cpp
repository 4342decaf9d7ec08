// The floor for the scan benchmark: lists and stats every entry of the folders named on the command line
// with one thread per core (a shared stack of folders; openat, getdents64, fstatat), and prints how many
// entries it saw. It pairs nothing and keeps nothing.

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_mutex;
std::condition_variable g_wake;
std::vector<std::string> g_folders;
int g_busy = 0;
std::atomic<long> g_entries{0};

void Work() {
    alignas(dirent64) char buffer[32 * 1024];
    std::unique_lock lock(g_mutex);
    for (;;) {
        g_wake.wait(lock, [] { return !g_folders.empty() || g_busy == 0; });
        if (g_folders.empty())
            return;
        std::string folder = std::move(g_folders.back());
        g_folders.pop_back();
        ++g_busy;
        lock.unlock();
        std::vector<std::string> found;
        long entries = 0;
        if (int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
            for (ssize_t size; (size = ::getdents64(fd, buffer, sizeof buffer)) > 0;) {
                for (ssize_t at = 0; at < size;) {
                    const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                    at += entry->d_reclen;
                    const char* name = entry->d_name;
                    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                        continue;
                    struct stat info;
                    ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW);
                    ++entries;
                    if (S_ISDIR(info.st_mode))
                        found.push_back(folder + "/" + name);
                }
            }
            ::close(fd);
        }
        g_entries += entries;
        lock.lock();
        --g_busy;
        for (std::string& path : found)
            g_folders.push_back(std::move(path));
        g_wake.notify_all();
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        g_folders.emplace_back(argv[i]);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        threads.emplace_back(Work);
    for (std::thread& thread : threads)
        thread.join();
    std::printf("%ld entries\n", g_entries.load());
    return 0;
}
