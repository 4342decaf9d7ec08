#include "core/sftp/sftp_calls.h"

#include "core/sftp/sftp_requests.h"

#include <utility>

namespace {

// The error of a reply that is not of the expected type: its own error where it has one, else a protocol
// error (an OK status, or data, where none was asked for).
SftpError Unexpected(SftpReply& reply) {
    if (reply.error.IsError())
        return std::move(reply.error);
    return SftpProtocolError();
}

SftpError Call(SftpSession& session, PacketWriter request) {
    return StatusOf(session.Await(session.Send(std::move(request))));
}

SftpError ExtensionCall(SftpSession& session, SftpExtension extension, PacketWriter request) {
    if (!session.Supports(extension))
        return SftpNotSupported();
    return Call(session, std::move(request));
}

SftpReply Ask(SftpSession& session, PacketWriter request) {
    return session.Await(session.Send(std::move(request)));
}

} // namespace

SftpError StatusOf(SftpReply reply) {
    if (reply.type != SftpType::Status || reply.endOfFile)
        return Unexpected(reply);
    return std::move(reply.error);
}

SftpResult<std::string> HandleOf(SftpReply reply) {
    if (reply.type != SftpType::Handle)
        return {{}, Unexpected(reply)};
    return {std::move(reply.handle), {}};
}

SftpResult<SftpAttributes> AttributesOf(SftpReply reply) {
    if (reply.type != SftpType::Attrs)
        return {{}, Unexpected(reply)};
    return {reply.attributes, {}};
}

SftpResult<std::vector<SftpName>> NamesOf(SftpReply reply) {
    if (reply.type == SftpType::Status && reply.endOfFile)
        return {};
    if (reply.type != SftpType::Name)
        return {{}, Unexpected(reply)};
    return {std::move(reply.names), {}};
}

SftpResult<std::string> OneNameOf(SftpReply reply) {
    if (reply.type != SftpType::Name || reply.names.size() != 1)
        return {{}, Unexpected(reply)};
    return {std::move(reply.names.front().name), {}};
}

SftpResult<SftpData> DataOf(SftpReply reply) {
    if (reply.type == SftpType::Status && reply.endOfFile)
        return {{{}, true}, {}};
    if (reply.type != SftpType::Data)
        return {{}, Unexpected(reply)};
    return {{std::move(reply.data), false}, {}};
}

SftpResult<std::string> SftpOpen(SftpSession& session, std::string_view path, std::uint32_t flags,
                                 const SftpAttributes& attributes) {
    return HandleOf(Ask(session, SftpOpenRequest(path, flags, attributes)));
}

SftpError SftpClose(SftpSession& session, std::string_view handle) {
    return Call(session, SftpHandleRequest(SftpType::Close, handle));
}

SftpResult<SftpData> SftpRead(SftpSession& session, std::string_view handle, std::uint64_t offset,
                              std::uint32_t length) {
    return DataOf(Ask(session, SftpReadRequest(handle, offset, length)));
}

SftpError SftpWrite(SftpSession& session, std::string_view handle, std::uint64_t offset,
                    std::string_view data) {
    return Call(session, SftpWriteRequest(handle, offset, data));
}

SftpResult<SftpAttributes> SftpStat(SftpSession& session, std::string_view path) {
    return AttributesOf(Ask(session, SftpPathRequest(SftpType::Stat, path)));
}

SftpResult<SftpAttributes> SftpLstat(SftpSession& session, std::string_view path) {
    return AttributesOf(Ask(session, SftpPathRequest(SftpType::Lstat, path)));
}

SftpResult<SftpAttributes> SftpFstat(SftpSession& session, std::string_view handle) {
    return AttributesOf(Ask(session, SftpHandleRequest(SftpType::Fstat, handle)));
}

SftpError SftpSetstat(SftpSession& session, std::string_view path, const SftpAttributes& attributes) {
    return Call(session, SftpPathAttributesRequest(SftpType::Setstat, path, attributes));
}

SftpError SftpFsetstat(SftpSession& session, std::string_view handle, const SftpAttributes& attributes) {
    return Call(session, SftpPathAttributesRequest(SftpType::Fsetstat, handle, attributes));
}

SftpResult<std::string> SftpOpenFolder(SftpSession& session, std::string_view path) {
    return HandleOf(Ask(session, SftpPathRequest(SftpType::Opendir, path)));
}

SftpResult<std::vector<SftpName>> SftpReadFolder(SftpSession& session, std::string_view handle) {
    return NamesOf(Ask(session, SftpHandleRequest(SftpType::Readdir, handle)));
}

SftpError SftpRemove(SftpSession& session, std::string_view path) {
    return Call(session, SftpPathRequest(SftpType::Remove, path));
}

SftpError SftpMakeFolder(SftpSession& session, std::string_view path, const SftpAttributes& attributes) {
    return Call(session, SftpPathAttributesRequest(SftpType::Mkdir, path, attributes));
}

SftpError SftpRemoveFolder(SftpSession& session, std::string_view path) {
    return Call(session, SftpPathRequest(SftpType::Rmdir, path));
}

SftpResult<std::string> SftpRealPath(SftpSession& session, std::string_view path) {
    return OneNameOf(Ask(session, SftpPathRequest(SftpType::Realpath, path)));
}

SftpError SftpRename(SftpSession& session, std::string_view from, std::string_view to) {
    return Call(session, SftpRenameRequest(from, to));
}

SftpResult<std::string> SftpReadLink(SftpSession& session, std::string_view path) {
    return OneNameOf(Ask(session, SftpPathRequest(SftpType::Readlink, path)));
}

SftpError SftpSymlink(SftpSession& session, std::string_view target, std::string_view linkPath) {
    return Call(session, SftpSymlinkRequest(target, linkPath));
}

SftpError SftpPosixRename(SftpSession& session, std::string_view from, std::string_view to) {
    return ExtensionCall(session, SftpExtension::PosixRename, SftpPosixRenameRequest(from, to));
}

SftpError SftpHardlink(SftpSession& session, std::string_view existing, std::string_view newPath) {
    return ExtensionCall(session, SftpExtension::Hardlink, SftpHardlinkRequest(existing, newPath));
}

SftpError SftpFsync(SftpSession& session, std::string_view handle) {
    return ExtensionCall(session, SftpExtension::Fsync, SftpFsyncRequest(handle));
}

SftpResult<SftpFileSystem> SftpStatvfs(SftpSession& session, std::string_view path) {
    if (!session.Supports(SftpExtension::Statvfs))
        return {{}, SftpNotSupported()};
    SftpReply reply = Ask(session, SftpStatvfsRequest(path));
    if (reply.type != SftpType::ExtendedReply)
        return {{}, Unexpected(reply)};
    PacketReader reader(reply.data);
    SftpFileSystem system;
    for (std::uint64_t* field : {&system.blockSize, &system.fragmentSize, &system.blocks, &system.freeBlocks,
                                 &system.availableBlocks, &system.files, &system.freeFiles,
                                 &system.availableFiles, &system.id, &system.flags, &system.maxNameLength})
        *field = reader.U64();
    if (reader.Failed())
        return {{}, SftpProtocolError()};
    return {system, {}};
}

SftpError SftpLsetstat(SftpSession& session, std::string_view path, const SftpAttributes& attributes) {
    return ExtensionCall(session, SftpExtension::Lsetstat, SftpLsetstatRequest(path, attributes));
}

SftpResult<std::string> SftpExpandPath(SftpSession& session, std::string_view path) {
    if (!session.Supports(SftpExtension::ExpandPath))
        return {{}, SftpNotSupported()};
    return OneNameOf(Ask(session, SftpExpandPathRequest(path)));
}

SftpError SftpCopyData(SftpSession& session, std::string_view readHandle, std::uint64_t readOffset,
                       std::uint64_t length, std::string_view writeHandle, std::uint64_t writeOffset) {
    return ExtensionCall(session, SftpExtension::CopyData,
                         SftpCopyDataRequest(readHandle, readOffset, length, writeHandle, writeOffset));
}
