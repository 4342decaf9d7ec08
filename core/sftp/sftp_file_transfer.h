#pragma once

#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_session.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

inline constexpr std::size_t kSftpTransferWindow = 64;

// Takes the bytes of a read in file order; false stops the read (the caller's own failure, ECANCELED).
using SftpSink = std::function<bool(std::string_view bytes)>;

// Reads an open file from offset, up to length bytes or to its end, with up to window READs of the
// server's largest read length in flight, and gives the bytes to sink in order. A short reply is asked
// again for the rest. The value is the number of bytes given.
SftpResult<std::uint64_t> SftpReadFile(SftpSession& session, std::string_view handle, std::uint64_t offset,
                                       const SftpSink& sink,
                                       std::uint64_t length = std::numeric_limits<std::uint64_t>::max(),
                                       std::size_t window = kSftpTransferWindow);

// Fills chunk with the next bytes to write, at most maxBytes; an empty chunk is the end. false stops the
// write (the caller's own failure, ECANCELED).
using SftpSource = std::function<bool(std::string& chunk, std::size_t maxBytes)>;

// Writes what source gives to an open file from offset on, with up to window WRITEs of the server's largest
// write length in flight. The first error stops the writing; the writes in flight are collected before the
// error is returned. The value is the number of bytes written.
SftpResult<std::uint64_t> SftpWriteFile(SftpSession& session, std::string_view handle, std::uint64_t offset,
                                        const SftpSource& source, std::size_t window = kSftpTransferWindow);
SftpResult<std::uint64_t> SftpWriteFile(SftpSession& session, std::string_view handle, std::uint64_t offset,
                                        std::string_view data, std::size_t window = kSftpTransferWindow);
