#include "core/sftp/sftp_attributes.h"

#include <sys/stat.h>

SftpFileType SftpAttributes::Type() const {
    if (!Has(kPermissions))
        return SftpFileType::Unknown;
    switch (permissions & S_IFMT) {
    case S_IFREG:
        return SftpFileType::Regular;
    case S_IFDIR:
        return SftpFileType::Folder;
    case S_IFLNK:
        return SftpFileType::Link;
    case S_IFIFO:
        return SftpFileType::Fifo;
    case S_IFSOCK:
        return SftpFileType::Socket;
    case S_IFCHR:
        return SftpFileType::CharacterDevice;
    case S_IFBLK:
        return SftpFileType::BlockDevice;
    default:
        return SftpFileType::Unknown;
    }
}

SftpAttributes& SftpAttributes::WithSize(std::uint64_t value) {
    flags |= kSize;
    size = value;
    return *this;
}

SftpAttributes& SftpAttributes::WithOwner(std::uint32_t userId, std::uint32_t groupId) {
    flags |= kOwner;
    uid = userId;
    gid = groupId;
    return *this;
}

SftpAttributes& SftpAttributes::WithPermissions(std::uint32_t value) {
    flags |= kPermissions;
    permissions = value;
    return *this;
}

SftpAttributes& SftpAttributes::WithTimes(std::uint32_t accessed, std::uint32_t modified) {
    flags |= kTimes;
    atime = accessed;
    mtime = modified;
    return *this;
}

void WriteAttributes(PacketWriter& writer, const SftpAttributes& attributes) {
    std::uint32_t flags = attributes.flags & ~SftpAttributes::kExtended;
    writer.U32(flags);
    if (flags & SftpAttributes::kSize)
        writer.U64(attributes.size);
    if (flags & SftpAttributes::kOwner)
        writer.U32(attributes.uid).U32(attributes.gid);
    if (flags & SftpAttributes::kPermissions)
        writer.U32(attributes.permissions);
    if (flags & SftpAttributes::kTimes)
        writer.U32(attributes.atime).U32(attributes.mtime);
}

SftpAttributes ReadAttributes(PacketReader& reader) {
    SftpAttributes attributes;
    attributes.flags = reader.U32();
    if (attributes.Has(SftpAttributes::kSize))
        attributes.size = reader.U64();
    if (attributes.Has(SftpAttributes::kOwner)) {
        attributes.uid = reader.U32();
        attributes.gid = reader.U32();
    }
    if (attributes.Has(SftpAttributes::kPermissions))
        attributes.permissions = reader.U32();
    if (attributes.Has(SftpAttributes::kTimes)) {
        attributes.atime = reader.U32();
        attributes.mtime = reader.U32();
    }
    if (attributes.Has(SftpAttributes::kExtended)) {
        // Each pair takes at least 8 bytes, so a count larger than what is left ends the loop early.
        std::uint32_t count = reader.U32();
        for (std::uint32_t index = 0; index < count && !reader.Failed(); ++index) {
            reader.StringView();
            reader.StringView();
        }
    }
    attributes.flags &= ~SftpAttributes::kExtended;
    return attributes;
}
