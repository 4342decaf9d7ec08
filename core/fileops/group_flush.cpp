#include "core/fileops/group_flush.h"

#include <cerrno>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

int DataSync(int fd) {
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

} // namespace

std::vector<int> FlushGroup(const GroupFlushWork& work) {
    std::vector<int> errors(work.files.size(), 0);
    std::set<dev_t> synced;
    if (work.files.size() == 1 && work.folders.empty()) {
        errors[0] = DataSync(work.files[0].fd);
    } else {
        std::set<dev_t> failed;
        for (const GroupFlushWork::File& file : work.files)
            if (!synced.contains(file.device) && !failed.contains(file.device))
                (::syncfs(file.folderFd) == 0 ? synced : failed).insert(file.device);
        for (std::size_t i = 0; i < work.files.size(); ++i)
            if (failed.contains(work.files[i].device))
                errors[i] = DataSync(work.files[i].fd);
    }
    for (int folder : work.folders) {
        struct stat info;
        if (::fstat(folder, &info) != 0 || !synced.contains(info.st_dev))
            ::fsync(folder);
    }
    return errors;
}

void BackgroundFlush::Start(GroupFlushWork work, bool waited) {
    Wait();
    if (waited) {
        m_ready = FlushGroup(work);
        m_bReady = true;
        return;
    }
    auto shared = std::make_shared<const GroupFlushWork>(std::move(work));
    try {
        m_result = std::async(std::launch::async, [shared] { return FlushGroup(*shared); });
    } catch (const std::system_error&) {
        // No thread to be had: flush here and now.
        m_ready = FlushGroup(*shared);
        m_bReady = true;
    }
}

std::vector<int> BackgroundFlush::Wait() {
    if (m_bReady) {
        m_bReady = false;
        return std::move(m_ready);
    }
    return m_result.valid() ? m_result.get() : std::vector<int>{};
}
