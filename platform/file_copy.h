#pragma once

#include <cstdint>
#include <functional>
#include <sys/stat.h>

// The bytes between progress reports of one file.
inline constexpr std::uint64_t kCopyChunkBytes = 8u << 20;

struct DataCopyResult {
    int error = 0;           // 0, or the errno that stopped the copy
    bool writing = false;    // the error came from the destination side
    bool stopped = false;    // chunkDone asked to stop
    std::uint64_t bytes = 0; // bytes copied
};

// Copies the source file's bytes, from offset 0 to expectedSize (or an earlier end), into the empty
// destination file: in-kernel (copy_file_range) where the two file systems allow it, by read and write
// otherwise. The caller checks afterwards that the source did not change meanwhile. chunkDone is called
// after every chunk of at most kCopyChunkBytes with the bytes copied so far; false stops the copy.
DataCopyResult CopyFileData(int sourceFd, int destinationFd, std::uint64_t expectedSize,
                            const std::function<bool(std::uint64_t)>& chunkDone);

// The permission bits (rwx for owner, group and others) and the access and last-write times of source,
// given to the open destination file; 0 or an errno. A file system without permission bits (FAT) refuses
// them: modeKept is then false and the copy goes on, since only the times matter to a comparison.
int CopyFileAttributes(int destinationFd, const struct stat& source, bool& modeKept);

// Whether the written file, read back, has the source's size, last-write time and (when checkMode)
// permission bits. A file system that keeps coarser times passes when the time lands in the same second.
bool CopyMatchesSource(int destinationFd, const struct stat& source, bool checkMode);
