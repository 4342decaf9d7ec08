#include "core/fileops/file_stamp.h"

FileStamp StampOf(const struct stat& info) {
    return {info.st_mtim, static_cast<std::uint64_t>(info.st_size), (info.st_mode & 0222) == 0};
}

bool IsNewerThanSource(const timespec& destination, const timespec& source, bool wholeSecondSource) {
    return wholeSecondSource ? destination.tv_sec > source.tv_sec : IsNewer(destination, source);
}

bool IsNewer(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}
