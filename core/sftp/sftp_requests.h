#pragma once

#include "core/sftp/sftp_attributes.h"
#include "core/sftp/sftp_packet.h"
#include "core/sftp/sftp_session.h"

#include <cstdint>
#include <string_view>

// The flags of an OPEN request.
inline constexpr std::uint32_t kSftpOpenRead = 0x1;
inline constexpr std::uint32_t kSftpOpenWrite = 0x2;
inline constexpr std::uint32_t kSftpOpenAppend = 0x4;
inline constexpr std::uint32_t kSftpOpenCreate = 0x8;
inline constexpr std::uint32_t kSftpOpenTruncate = 0x10;
inline constexpr std::uint32_t kSftpOpenExclusive = 0x20;

// The requests, ready for SftpSession::Send. Names and handles are bytes, sent exactly as given.
PacketWriter SftpOpenRequest(std::string_view path, std::uint32_t flags, const SftpAttributes& attributes);
PacketWriter SftpReadRequest(std::string_view handle, std::uint64_t offset, std::uint32_t length);
PacketWriter SftpWriteRequest(std::string_view handle, std::uint64_t offset, std::string_view data);
// CLOSE, FSTAT, READDIR: a handle alone.
PacketWriter SftpHandleRequest(SftpType type, std::string_view handle);
// LSTAT, STAT, OPENDIR, REMOVE, RMDIR, REALPATH, READLINK: a path alone.
PacketWriter SftpPathRequest(SftpType type, std::string_view path);
// SETSTAT, MKDIR: a path and attributes; FSETSTAT: a handle and attributes.
PacketWriter SftpPathAttributesRequest(SftpType type, std::string_view path,
                                       const SftpAttributes& attributes);
PacketWriter SftpRenameRequest(std::string_view from, std::string_view to);
// A link at linkPath that reads target. OpenSSH's server takes the two paths in the reverse of the draft's
// order, and so does every server that follows it; this sends them its way.
PacketWriter SftpSymlinkRequest(std::string_view target, std::string_view linkPath);

// The requests of the extensions (their fields as the extension defines them).
PacketWriter SftpPosixRenameRequest(std::string_view from, std::string_view to);
PacketWriter SftpHardlinkRequest(std::string_view existing, std::string_view newPath);
PacketWriter SftpFsyncRequest(std::string_view handle);
PacketWriter SftpStatvfsRequest(std::string_view path);
PacketWriter SftpLsetstatRequest(std::string_view path, const SftpAttributes& attributes);
PacketWriter SftpExpandPathRequest(std::string_view path);
PacketWriter SftpLimitsRequest();
PacketWriter SftpCopyDataRequest(std::string_view readHandle, std::uint64_t readOffset, std::uint64_t length,
                                 std::string_view writeHandle, std::uint64_t writeOffset);
