#include "platform/file_copy.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr mode_t kPermissionBits = 0777;

bool IsWriteSideError(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

// Whether copy_file_range cannot serve this pair of files at all, so read and write must.
bool NeedsPlainCopy(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM ||
           error == ETXTBSY;
}

int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

void PlainCopy(int sourceFd, int destinationFd, const std::function<bool(std::uint64_t)>& chunkDone,
               DataCopyResult& result) {
    constexpr std::size_t kBufferBytes = 1u << 20;
    auto buffer = std::make_unique_for_overwrite<char[]>(kBufferBytes);
    std::uint64_t nextReport = result.bytes + kCopyChunkBytes;
    for (;;) {
        ssize_t got = ::read(sourceFd, buffer.get(), kBufferBytes);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.error = errno;
            return;
        }
        if (got == 0)
            return;
        if (int error = WriteAll(destinationFd, buffer.get(), static_cast<std::size_t>(got))) {
            result.error = error;
            result.writing = true;
            return;
        }
        result.bytes += static_cast<std::uint64_t>(got);
        if (result.bytes >= nextReport) {
            nextReport = result.bytes + kCopyChunkBytes;
            if (!chunkDone(result.bytes)) {
                result.stopped = true;
                return;
            }
        }
    }
}

} // namespace

DataCopyResult CopyFileData(int sourceFd, int destinationFd, std::uint64_t expectedSize,
                            const std::function<bool(std::uint64_t)>& chunkDone) {
    DataCopyResult result;
    // The copy ends at the size the caller found; the caller checks afterwards that the source did not
    // change meanwhile, which spares small files a second call that only finds the end.
    while (result.bytes < expectedSize) {
        ssize_t copied = ::copy_file_range(sourceFd, nullptr, destinationFd, nullptr, kCopyChunkBytes, 0);
        if (copied < 0) {
            if (errno == EINTR)
                continue;
            if (NeedsPlainCopy(errno)) {
                PlainCopy(sourceFd, destinationFd, chunkDone, result);
                return result;
            }
            result.error = errno;
            result.writing = IsWriteSideError(errno);
            return result;
        }
        if (copied == 0)
            break;
        // A big file's disk writing starts with each chunk, so the flush before its rename has little left
        // to wait for. (Small files are left to their group's one flush: writing each at once costs more.)
        if (expectedSize >= kCopyChunkBytes)
            ::sync_file_range(destinationFd, static_cast<off_t>(result.bytes), copied, SYNC_FILE_RANGE_WRITE);
        result.bytes += static_cast<std::uint64_t>(copied);
        if (result.bytes < expectedSize && !chunkDone(result.bytes)) {
            result.stopped = true;
            break;
        }
    }
    return result;
}

int CopyFileAttributes(int destinationFd, const struct stat& source, bool& modeKept) {
    modeKept = ::fchmod(destinationFd, source.st_mode & kPermissionBits) == 0;
    if (!modeKept && errno != EPERM && errno != EOPNOTSUPP)
        return errno;
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(destinationFd, times) != 0)
        return errno;
    return 0;
}

bool CopyMatchesSource(int destinationFd, const struct stat& source, bool checkMode) {
    struct stat written;
    if (::fstat(destinationFd, &written) != 0)
        return false;
    return written.st_size == source.st_size &&
           (!checkMode || (written.st_mode & kPermissionBits) == (source.st_mode & kPermissionBits)) &&
           written.st_mtim.tv_sec == source.st_mtim.tv_sec;
}
