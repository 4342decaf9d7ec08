#pragma once

#include "core/sftp/sftp_attributes.h"
#include "core/sftp/sftp_error.h"
#include "core/sftp/sftp_session.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A value or the error that kept it from being had.
template <class T> struct SftpResult {
    T value{};
    SftpError error;

    bool Ok() const { return !error.IsError(); }
};

// The file system a path is on, as statvfs@openssh.com gives it.
struct SftpFileSystem {
    std::uint64_t blockSize = 0;
    std::uint64_t fragmentSize = 0;
    std::uint64_t blocks = 0;
    std::uint64_t freeBlocks = 0;
    std::uint64_t availableBlocks = 0;
    std::uint64_t files = 0;
    std::uint64_t freeFiles = 0;
    std::uint64_t availableFiles = 0;
    std::uint64_t id = 0;
    std::uint64_t flags = 0;
    std::uint64_t maxNameLength = 0;
};

// What a reply holds, for a caller that sent the request itself; a reply of another type than the request
// calls for is a protocol error.
SftpError StatusOf(SftpReply reply);
SftpResult<std::string> HandleOf(SftpReply reply);
SftpResult<SftpAttributes> AttributesOf(SftpReply reply);
// A NAME reply's entries; the end of a listing is an empty list.
SftpResult<std::vector<SftpName>> NamesOf(SftpReply reply);
// The one name of a REALPATH, READLINK or expand-path reply.
SftpResult<std::string> OneNameOf(SftpReply reply);
// The bytes of a DATA reply; at the end of the file, none, with endOfFile set.
struct SftpData {
    std::string bytes;
    bool endOfFile = false;
};
SftpResult<SftpData> DataOf(SftpReply reply);

// One request and its reply, for the calls that need no pipeline. The calls of an extension the session
// does not support fail with EOPNOTSUPP without asking the server.
SftpResult<std::string> SftpOpen(SftpSession& session, std::string_view path, std::uint32_t flags,
                                 const SftpAttributes& attributes = {});
SftpError SftpClose(SftpSession& session, std::string_view handle);
SftpResult<SftpData> SftpRead(SftpSession& session, std::string_view handle, std::uint64_t offset,
                              std::uint32_t length);
SftpError SftpWrite(SftpSession& session, std::string_view handle, std::uint64_t offset,
                    std::string_view data);
SftpResult<SftpAttributes> SftpStat(SftpSession& session, std::string_view path);
SftpResult<SftpAttributes> SftpLstat(SftpSession& session, std::string_view path);
SftpResult<SftpAttributes> SftpFstat(SftpSession& session, std::string_view handle);
SftpError SftpSetstat(SftpSession& session, std::string_view path, const SftpAttributes& attributes);
SftpError SftpFsetstat(SftpSession& session, std::string_view handle, const SftpAttributes& attributes);
SftpResult<std::string> SftpOpenFolder(SftpSession& session, std::string_view path);
SftpResult<std::vector<SftpName>> SftpReadFolder(SftpSession& session, std::string_view handle);
SftpError SftpRemove(SftpSession& session, std::string_view path);
SftpError SftpMakeFolder(SftpSession& session, std::string_view path, const SftpAttributes& attributes = {});
SftpError SftpRemoveFolder(SftpSession& session, std::string_view path);
SftpResult<std::string> SftpRealPath(SftpSession& session, std::string_view path);
// The draft's RENAME, which OpenSSH's server refuses where the new name exists.
SftpError SftpRename(SftpSession& session, std::string_view from, std::string_view to);
SftpResult<std::string> SftpReadLink(SftpSession& session, std::string_view path);
SftpError SftpSymlink(SftpSession& session, std::string_view target, std::string_view linkPath);

// Renames over an existing name in one step (rename(2)).
SftpError SftpPosixRename(SftpSession& session, std::string_view from, std::string_view to);
SftpError SftpHardlink(SftpSession& session, std::string_view existing, std::string_view newPath);
SftpError SftpFsync(SftpSession& session, std::string_view handle);
SftpResult<SftpFileSystem> SftpStatvfs(SftpSession& session, std::string_view path);
// Sets the attributes of a link itself, not of what it leads to.
SftpError SftpLsetstat(SftpSession& session, std::string_view path, const SftpAttributes& attributes);
// The path with a leading ~ or ~user expanded, made absolute.
SftpResult<std::string> SftpExpandPath(SftpSession& session, std::string_view path);
// The server copies length bytes (0: to the end) between two of its open files.
SftpError SftpCopyData(SftpSession& session, std::string_view readHandle, std::uint64_t readOffset,
                       std::uint64_t length, std::string_view writeHandle, std::uint64_t writeOffset);
