#include "core/sftp/sftp_requests.h"

namespace {

PacketWriter Extended(SftpExtension extension) {
    PacketWriter request = PacketWriter::Request(SftpType::Extended);
    request.String(SftpExtensionName(extension));
    return request;
}

PacketWriter TwoPaths(PacketWriter request, std::string_view first, std::string_view second) {
    request.String(first).String(second);
    return request;
}

} // namespace

PacketWriter SftpOpenRequest(std::string_view path, std::uint32_t flags, const SftpAttributes& attributes) {
    PacketWriter request = PacketWriter::Request(SftpType::Open);
    request.String(path).U32(flags);
    WriteAttributes(request, attributes);
    return request;
}

PacketWriter SftpReadRequest(std::string_view handle, std::uint64_t offset, std::uint32_t length) {
    PacketWriter request = PacketWriter::Request(SftpType::Read);
    request.String(handle).U64(offset).U32(length);
    return request;
}

PacketWriter SftpWriteRequest(std::string_view handle, std::uint64_t offset, std::string_view data) {
    PacketWriter request = PacketWriter::Request(SftpType::Write);
    request.String(handle).U64(offset).String(data);
    return request;
}

PacketWriter SftpHandleRequest(SftpType type, std::string_view handle) {
    PacketWriter request = PacketWriter::Request(type);
    request.String(handle);
    return request;
}

PacketWriter SftpPathRequest(SftpType type, std::string_view path) {
    return SftpHandleRequest(type, path);
}

PacketWriter SftpPathAttributesRequest(SftpType type, std::string_view path,
                                       const SftpAttributes& attributes) {
    PacketWriter request = PacketWriter::Request(type);
    request.String(path);
    WriteAttributes(request, attributes);
    return request;
}

PacketWriter SftpRenameRequest(std::string_view from, std::string_view to) {
    return TwoPaths(PacketWriter::Request(SftpType::Rename), from, to);
}

PacketWriter SftpSymlinkRequest(std::string_view target, std::string_view linkPath) {
    return TwoPaths(PacketWriter::Request(SftpType::Symlink), target, linkPath);
}

PacketWriter SftpPosixRenameRequest(std::string_view from, std::string_view to) {
    return TwoPaths(Extended(SftpExtension::PosixRename), from, to);
}

PacketWriter SftpHardlinkRequest(std::string_view existing, std::string_view newPath) {
    return TwoPaths(Extended(SftpExtension::Hardlink), existing, newPath);
}

PacketWriter SftpFsyncRequest(std::string_view handle) {
    PacketWriter request = Extended(SftpExtension::Fsync);
    request.String(handle);
    return request;
}

PacketWriter SftpStatvfsRequest(std::string_view path) {
    PacketWriter request = Extended(SftpExtension::Statvfs);
    request.String(path);
    return request;
}

PacketWriter SftpLsetstatRequest(std::string_view path, const SftpAttributes& attributes) {
    PacketWriter request = Extended(SftpExtension::Lsetstat);
    request.String(path);
    WriteAttributes(request, attributes);
    return request;
}

PacketWriter SftpExpandPathRequest(std::string_view path) {
    PacketWriter request = Extended(SftpExtension::ExpandPath);
    request.String(path);
    return request;
}

PacketWriter SftpLimitsRequest() {
    return Extended(SftpExtension::Limits);
}

PacketWriter SftpCopyDataRequest(std::string_view readHandle, std::uint64_t readOffset, std::uint64_t length,
                                 std::string_view writeHandle, std::uint64_t writeOffset) {
    PacketWriter request = Extended(SftpExtension::CopyData);
    request.String(readHandle).U64(readOffset).U64(length).String(writeHandle).U64(writeOffset);
    return request;
}
