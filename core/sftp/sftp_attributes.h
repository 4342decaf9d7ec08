#pragma once

#include "core/sftp/sftp_packet.h"

#include <cstdint>
#include <string>

// What kind of file the permission bits say an entry is.
enum class SftpFileType { Unknown, Regular, Folder, Link, Fifo, Socket, CharacterDevice, BlockDevice };

// A file's attributes as version 3 carries them: each group is present only where its flag is set; times
// are whole seconds (32-bit, from 1970 to 2106).
struct SftpAttributes {
    static constexpr std::uint32_t kSize = 0x1;
    static constexpr std::uint32_t kOwner = 0x2;
    static constexpr std::uint32_t kPermissions = 0x4;
    static constexpr std::uint32_t kTimes = 0x8;
    static constexpr std::uint32_t kExtended = 0x80000000u;

    std::uint32_t flags = 0;
    std::uint64_t size = 0;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    // The mode as stat gives it: the type bits and the permissions.
    std::uint32_t permissions = 0;
    std::uint32_t atime = 0;
    std::uint32_t mtime = 0;

    bool Has(std::uint32_t flag) const { return (flags & flag) != 0; }
    // Unknown where the server sent no permissions.
    SftpFileType Type() const;

    SftpAttributes& WithSize(std::uint64_t value);
    SftpAttributes& WithOwner(std::uint32_t userId, std::uint32_t groupId);
    SftpAttributes& WithPermissions(std::uint32_t value);
    SftpAttributes& WithTimes(std::uint32_t accessed, std::uint32_t modified);
};

// Writes the attributes' flags and their groups (never extended pairs).
void WriteAttributes(PacketWriter& writer, const SftpAttributes& attributes);

// Reads the attributes' groups; the extended pairs a server sends are read past. A short field fails the
// reader.
SftpAttributes ReadAttributes(PacketReader& reader);
