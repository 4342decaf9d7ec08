#pragma once

#include "core/fileops/extended_attributes.h"

#include <cstdint>
#include <functional>
#include <sys/stat.h>
#include <vector>

// The bytes between progress reports of one file.
inline constexpr std::uint64_t kCopyChunkBytes = 8u << 20;

// How far a file that reports size 0 is read. Such files (in /proc and /sys) have their content made as
// they are read; the largest real ones hold a few MiB (/proc/kallsyms), while some (/proc/self/pagemap)
// read on for terabytes and would fill any destination. A file that holds more is not copied.
inline constexpr std::uint64_t kUnsizedFileLimit = 64u << 20;

struct DataCopyResult {
    int error = 0;           // 0, or the errno that stopped the copy
    bool writing = false;    // the error came from the destination side
    bool stopped = false;    // chunkDone asked to stop
    std::uint64_t bytes = 0; // the length the copy has, its holes included
};

// Writes all size bytes (a short write is carried on, EINTR retried); 0 or the errno that stopped it.
int WriteAll(int fd, const char* data, std::size_t size);

// Copies the bytes of the source file, whose status when it was opened is source, into the empty
// destination file: in-kernel (copy_file_range) where the two file systems allow it, by read and write
// otherwise. The copy ends at the source's size, or at an earlier end; a file that reports size 0 is read
// to its end instead, since such a file (one in /proc) may well have content, but no further than a little
// past kUnsizedFileLimit, so that the caller can tell one that holds more. A source with holes (fewer
// blocks than its size needs) has only its data copied, and the copy gets the same holes and size. The
// caller checks afterwards that the source did not change meanwhile. chunkDone is called about every
// kCopyChunkBytes with the bytes done so far; false stops the copy.
DataCopyResult CopyFileData(int sourceFd, int destinationFd, const struct stat& source,
                            const std::function<bool(std::uint64_t)>& chunkDone);

// What a copy is given besides its data and times.
struct CopiedAttributes {
    mode_t permissions = 0;                  // the rwx bits for owner, group and others
    bool modeKept = false;                   // the permission bits were set (see CopyFileAttributes)
    std::vector<ExtendedAttribute> extended; // the extended attributes the copy holds
    bool extendedLost = false;               // the destination refused some of the source's
};

// The permission bits and extended attributes of the open source file (source is its status); 0 or an
// errno.
int ReadFileAttributes(int sourceFd, const struct stat& source, CopiedAttributes& attributes);

// Gives the open destination file the attributes and the access and last-write times of source; 0 or an
// errno. A file system without permission bits (FAT) refuses them: modeKept is then false and the copy
// goes on, since only the times matter to a comparison. An extended attribute that the file system does
// not support is dropped from attributes.extended and extendedLost set; where that is the access control
// list, the owning group's permission bits are narrowed to what the list allowed it.
int CopyFileAttributes(int destinationFd, const struct stat& source, CopiedAttributes& attributes);

// Whether the written file, read back, has the source's size, last-write time and extended attributes
// and (when modeKept) permission bits. A file system that keeps coarser times passes when the time lands
// in the same second.
bool CopyMatchesSource(int destinationFd, const struct stat& source, const CopiedAttributes& attributes);
