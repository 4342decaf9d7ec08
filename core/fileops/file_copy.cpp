#include "core/fileops/file_copy.h"

#include "core/fileops/system_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr mode_t kPermissionBits = 0777;

// Whether copy_file_range cannot serve this pair of files at all, so read and write must.
bool NeedsPlainCopy(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM ||
           error == ETXTBSY;
}

// The copy of one file's data, range by range, each range going to the same offsets in the destination.
class DataCopy {
public:
    DataCopy(int sourceFd, int destinationFd, bool flushAsItGoes,
             const std::function<bool(std::uint64_t)>& chunkDone)
        : m_sourceFd(sourceFd), m_destinationFd(destinationFd), m_bFlushAsItGoes(flushAsItGoes),
          m_chunkDone(chunkDone) {}

    DataCopyResult& Result() { return m_result; }
    bool Failed() const { return m_result.error != 0 || m_result.stopped; }

    // Copies from m_result.bytes up to end. Afterwards m_result.bytes is short of end when the file ended
    // sooner.
    void CopyUpTo(std::uint64_t end) {
        while (!m_bPlain && m_result.bytes < end) {
            auto in = static_cast<loff_t>(m_result.bytes), out = in;
            ssize_t copied = ::copy_file_range(m_sourceFd, &in, m_destinationFd, &out,
                                               std::min(kCopyChunkBytes, end - m_result.bytes), 0);
            if (copied < 0) {
                if (errno == EINTR)
                    continue;
                if (!NeedsPlainCopy(errno))
                    return Fail(errno, IsWriteSideError(errno));
                m_bPlain = true;
                break;
            }
            if (copied == 0)
                return;
            // A big file's disk writing starts with each chunk, so the flush before its rename has little
            // left to wait for. (Small files are left to their group's one flush: writing each at once
            // costs more.)
            if (m_bFlushAsItGoes)
                ::sync_file_range(m_destinationFd, static_cast<off_t>(m_result.bytes), copied,
                                  SYNC_FILE_RANGE_WRITE);
            if (!Advance(static_cast<std::uint64_t>(copied), end))
                return;
        }
        if (m_bPlain)
            PlainCopyUpTo(end);
    }

    // Skips a hole of the source: the copy's size is set at the end, which leaves the hole a hole.
    bool SkipTo(std::uint64_t offset, std::uint64_t end) { return Advance(offset - m_result.bytes, end); }

    // Copies by read and write alone. A file that reports size 0 is read so: copy_file_range goes by the
    // reported size on some kernels and would find nothing to copy.
    void UseReadAndWrite() { m_bPlain = true; }

    void Fail(int error, bool writing) {
        m_result.error = error;
        m_result.writing = writing;
    }

private:
    // Counts bytes done and reports progress now and then; false when the copy is to stop.
    bool Advance(std::uint64_t bytes, std::uint64_t end) {
        m_result.bytes += bytes;
        if (m_result.bytes < m_nextReport || m_result.bytes >= end)
            return true;
        m_nextReport = m_result.bytes + kCopyChunkBytes;
        if (m_chunkDone(m_result.bytes))
            return true;
        m_result.stopped = true;
        return false;
    }

    void PlainCopyUpTo(std::uint64_t end) {
        // Both files are read and written at m_result.bytes; a file that cannot seek is read from its start.
        const auto offset = static_cast<off_t>(m_result.bytes);
        for (int fd : {m_sourceFd, m_destinationFd})
            if (::lseek(fd, offset, SEEK_SET) < 0 && (errno != ESPIPE || offset != 0))
                return Fail(errno, fd == m_destinationFd);
        constexpr std::size_t kBufferBytes = 1u << 20;
        if (!m_buffer)
            m_buffer = std::make_unique_for_overwrite<char[]>(kBufferBytes);
        while (m_result.bytes < end) {
            ssize_t got = ::read(m_sourceFd, m_buffer.get(),
                                 std::min<std::uint64_t>(kBufferBytes, end - m_result.bytes));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return Fail(errno, false);
            }
            if (got == 0)
                return;
            if (int error = WriteAll(m_destinationFd, m_buffer.get(), static_cast<std::size_t>(got)))
                return Fail(error, true);
            if (!Advance(static_cast<std::uint64_t>(got), end))
                return;
        }
    }

    const int m_sourceFd;
    const int m_destinationFd;
    const bool m_bFlushAsItGoes;
    const std::function<bool(std::uint64_t)>& m_chunkDone;
    DataCopyResult m_result;
    std::uint64_t m_nextReport = kCopyChunkBytes;
    bool m_bPlain = false; // copy_file_range cannot serve these two files
    std::unique_ptr<char[]> m_buffer;
};

// Whether the file has fewer blocks than its size needs, so that it may have holes. (A file with all its
// blocks is copied whole without asking where its data lies.)
bool MayHaveHoles(const struct stat& source) {
    return static_cast<std::uint64_t>(source.st_blocks) * 512 < static_cast<std::uint64_t>(source.st_size);
}

// Copies the data ranges of a file with holes and gives the copy the file's size.
void CopyDataRanges(int sourceFd, int destinationFd, std::uint64_t size, DataCopy& copy) {
    DataCopyResult& result = copy.Result();
    while (result.bytes < size) {
        off_t data = ::lseek(sourceFd, static_cast<off_t>(result.bytes), SEEK_DATA);
        if (data < 0) {
            if (errno == EINVAL || errno == EOPNOTSUPP) // a file system that cannot tell: copy the rest
                return copy.CopyUpTo(size);
            if (errno != ENXIO) // ENXIO: no data after this offset
                return copy.Fail(errno, false);
            data = static_cast<off_t>(size);
        }
        const auto dataStart = std::min(static_cast<std::uint64_t>(data), size);
        if (!copy.SkipTo(dataStart, size) || dataStart == size)
            break;
        off_t hole = ::lseek(sourceFd, data, SEEK_HOLE);
        if (hole < 0)
            return copy.Fail(errno, false);
        const auto dataEnd = std::min(static_cast<std::uint64_t>(hole), size);
        copy.CopyUpTo(dataEnd);
        if (copy.Failed() || result.bytes < dataEnd)
            return; // the file ended sooner: the caller finds it changed
    }
    if (!copy.Failed() && ::ftruncate(destinationFd, static_cast<off_t>(size)) != 0)
        copy.Fail(errno, true);
}

} // namespace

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

DataCopyResult CopyFileData(int sourceFd, int destinationFd, const struct stat& source,
                            const std::function<bool(std::uint64_t)>& chunkDone) {
    const auto size = static_cast<std::uint64_t>(source.st_size);
    DataCopy copy(sourceFd, destinationFd, size >= kCopyChunkBytes, chunkDone);
    if (size == 0) {
        copy.UseReadAndWrite();
        // A page more than the limit, not a byte: some such files (pagemap) refuse a read that is not a
        // whole number of their records.
        copy.CopyUpTo(kUnsizedFileLimit + 4096);
    } else if (MayHaveHoles(source)) {
        CopyDataRanges(sourceFd, destinationFd, size, copy);
    } else {
        copy.CopyUpTo(size);
    }
    return copy.Result();
}

int ReadFileAttributes(int sourceFd, const struct stat& source, CopiedAttributes& attributes) {
    attributes.permissions = source.st_mode & kPermissionBits;
    return ReadExtendedAttributes(sourceFd, attributes.extended);
}

int CopyFileAttributes(int destinationFd, const struct stat& source, CopiedAttributes& attributes) {
    attributes.modeKept = ::fchmod(destinationFd, attributes.permissions) == 0;
    if (!attributes.modeKept && errno != EPERM && errno != EOPNOTSUPP)
        return errno;
    // The access control list comes last, after the permission bits, which rewrite its mask.
    for (auto it = attributes.extended.begin(); it != attributes.extended.end();) {
        int error = WriteExtendedAttribute(destinationFd, *it);
        if (error == 0) {
            ++it;
            continue;
        }
        if (!IsUnsupportedAttributeError(error))
            return error;
        attributes.extendedLost = true;
        if (it->name == kAccessAclName) {
            attributes.permissions = PermissionsWithoutAcl(attributes.permissions, it->value);
            if (attributes.modeKept && ::fchmod(destinationFd, attributes.permissions) != 0)
                return errno;
        }
        it = attributes.extended.erase(it);
    }
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(destinationFd, times) != 0)
        return errno;
    return 0;
}

bool CopyMatchesSource(int destinationFd, const struct stat& source, const CopiedAttributes& attributes) {
    struct stat written;
    if (::fstat(destinationFd, &written) != 0)
        return false;
    return written.st_size == source.st_size &&
           (!attributes.modeKept || (written.st_mode & kPermissionBits) == attributes.permissions) &&
           written.st_mtim.tv_sec == source.st_mtim.tv_sec &&
           std::all_of(attributes.extended.begin(), attributes.extended.end(),
                       [&](const ExtendedAttribute& a) { return HasExtendedAttribute(destinationFd, a); });
}
