#pragma once

#include "core/fileops/remote_side.h"
#include "core/fileops/single_file_copy.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

// A copy's source on a server, for a copy into a local folder: found by its path there with every level
// below the compared folder looked at without following links (the file itself may be a link to a file,
// as locally), and its status as the local engine takes it (whole seconds).
struct RemoteOpenedSource {
    std::string serverPath;
    struct stat info {};
};

// The small sources of the next files of a request, read from the server a group at a time: each step
// (the status, the open, the reads with the status after them and the close) one round trip for the whole
// group, so that a copy of many small files costs a few round trips per group instead of several per file.
// What was read ahead is taken only while it is fresh; anything else is read on its own as before.
class RemoteReadAhead {
public:
    RemoteReadAhead(RemoteSide& side, const std::vector<FileOperationItem>& items)
        : m_side(side), m_items(items) {}

    // Reads ahead from the item at index on, unless that item was read ahead already.
    void From(std::size_t index);

    struct Source {
        SftpAttributes before;
        SftpAttributes after;
        std::string data;
    };
    // What was read of the file at serverPath, null where it was not (or is no longer fresh).
    const Source* Find(const std::string& serverPath) const;

private:
    RemoteSide& m_side;
    const std::vector<FileOperationItem>& m_items;
    std::size_t m_upTo = 0;
    std::map<std::string, Source> m_sources;
    std::chrono::steady_clock::time_point m_readAt;
};

// ahead: what was read ahead, or null.
bool OpenRemoteSource(RemoteSide& side, const std::string& path, RemoteOpenedSource& source,
                      CopyFailure& failure, const RemoteReadAhead* ahead = nullptr);

// Reads the source with pipelined READs into a new local temporary in the folder open as folderFd, checks
// that the source did not change meanwhile and gives the copy its permission bits and times, as
// CopyToTemporary does for a local source.
CopyStep CopyRemoteToTemporary(RemoteSide& side, RemoteOpenedSource& source, const std::string& sourcePath,
                               const std::string& destination, int folderFd,
                               const std::function<bool(std::uint64_t)>& chunkDone, FinishedCopy& copy,
                               CopyFailure& failure, const RemoteReadAhead* ahead = nullptr);
