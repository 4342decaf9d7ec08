#pragma once

#include "core/fileops/remote_side.h"
#include "core/fileops/single_file_copy.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>

// A copy's source on a server, for a copy into a local folder: found by its path there with every level
// below the compared folder looked at without following links (the file itself may be a link to a file,
// as locally), and its status as the local engine takes it (whole seconds).
struct RemoteOpenedSource {
    std::string serverPath;
    struct stat info {};
};

bool OpenRemoteSource(RemoteSide& side, const std::string& path, RemoteOpenedSource& source,
                      CopyFailure& failure);

// Reads the source with pipelined READs into a new local temporary in the folder open as folderFd, checks
// that the source did not change meanwhile and gives the copy its permission bits and times, as
// CopyToTemporary does for a local source.
CopyStep CopyRemoteToTemporary(RemoteSide& side, RemoteOpenedSource& source, const std::string& sourcePath,
                               const std::string& destination, int folderFd,
                               const std::function<bool(std::uint64_t)>& chunkDone, FinishedCopy& copy,
                               CopyFailure& failure);
