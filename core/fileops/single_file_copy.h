#pragma once

#include "core/fileops/file_copy.h"
#include "core/fileops/hidden_temporary.h"
#include "core/fileops/system_error.h"
#include "core/system/unique_fd.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>

// The per-file work of a copy that asks nothing and decides nothing, so that it can run on any thread:
// the source opened and checked, its data and attributes written into a new temporary.

struct CopyFailure {
    std::string path; // the file the error is about
    SystemError error;
};

struct OpenedSource {
    UniqueFd fd;
    // The file's status when it was opened. A file that reported size 0 but had content (one in /proc)
    // has the size of what was read once CopyToTemporary has copied it, so that the copy is checked
    // against that.
    struct stat info {};
};

// Opens path (a link is followed to its file) for copying; false, with failure set, when it cannot be
// opened or is not a regular file.
bool OpenCopySource(const std::string& path, OpenedSource& source, CopyFailure& failure);

// Where a copy's sources are opened from. The compared folder is opened once, by its path (as the
// comparison opened it), and each source's folder from it level by level without following links, so a
// folder renamed and replaced by a link never leads the copy to read elsewhere. Open only reads the handle,
// so workers may call it at the same time.
class CopySourceFolder {
public:
    // comparedFolder empty: each source is opened by its path.
    explicit CopySourceFolder(const std::string& comparedFolder);

    // As OpenCopySource; a source that lies outside the compared folder, or below a level of it that is a
    // link, fails, the latter with failure naming that level.
    bool Open(const std::string& path, OpenedSource& source, CopyFailure& failure) const;

private:
    const std::string m_folder;
    UniqueFd m_fd;
    int m_error = 0; // why the compared folder could not be opened
};

struct FinishedCopy {
    HiddenTemporary temporary;
    CopiedAttributes attributes; // what the copy was given besides its data (see CopyFileAttributes)
};

enum class CopyStep { Done, Stopped, Failed };

// Copies the opened source into a new temporary in the folder open as folderFd: its data, a check that the
// source did not change meanwhile, its permission bits, extended attributes and times. chunkDone is called
// between chunks with the bytes copied so far; false stops the copy (Stopped, and the temporary goes). Errors
// about the destination side name destination.
CopyStep CopyToTemporary(OpenedSource& source, const std::string& sourcePath, const std::string& destination,
                         int folderFd, const std::function<bool(std::uint64_t)>& chunkDone,
                         FinishedCopy& copy, CopyFailure& failure);
