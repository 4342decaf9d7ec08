#pragma once

#include <future>
#include <sys/types.h>
#include <vector>

// What one flush of a group of copies makes durable: the data of every file of the group, and the folders
// that earlier renames went into.
struct GroupFlushWork {
    struct File {
        int fd;
        dev_t device;
        int folderFd; // a folder on the same file system, for syncfs
    };
    std::vector<File> files;
    std::vector<int> folders;
};

// Flushes the work: a group of several files, or of one with folders to flush too, with one syncfs per file
// system they lie on (falling back to each file's own fdatasync where syncfs fails), a lone file with its
// own fdatasync; then each folder that no syncfs covered. Returns one errno (0 for success) per file.
std::vector<int> FlushGroup(const GroupFlushWork& work);

// One flush running on a thread of its own while the next group is copied, so that the disk's writing and
// the copying overlap. The descriptors in the work must stay open until Wait() has returned.
class BackgroundFlush {
public:
    BackgroundFlush() = default;
    ~BackgroundFlush() { Wait(); }
    BackgroundFlush(const BackgroundFlush&) = delete;
    BackgroundFlush& operator=(const BackgroundFlush&) = delete;

    // waited: the caller waits for the flush at once, so it runs on the calling thread, no thread started.
    void Start(GroupFlushWork work, bool waited = false);
    // The errors of the flush started last (empty when none was running).
    std::vector<int> Wait();

private:
    std::future<std::vector<int>> m_result;
    std::vector<int> m_ready; // the result of a flush that had to run on the calling thread
    bool m_bReady = false;
};
