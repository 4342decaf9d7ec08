#include "core/fileops/remote_source.h"

#include "core/fileops/file_copy.h"
#include "core/fileops/folder_beneath.h"
#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_file_transfer.h"
#include "core/sftp/sftp_requests.h"

#include <cerrno>

bool OpenRemoteSource(RemoteSide& side, const std::string& path, RemoteOpenedSource& source,
                      CopyFailure& failure) {
    if (!side.ServerPath(path, source.serverPath, failure))
        return false;
    const std::size_t slash = source.serverPath.find_last_of('/');
    const std::string folder = slash == 0 ? std::string("/") : source.serverPath.substr(0, slash);
    if (side.CheckFolder(folder, kCopyThroughLinkText, failure) != RemoteSide::Level::Folder) {
        if (failure.error.text.empty())
            failure = {path, ErrorFromNumber(ENOENT)};
        return false;
    }
    SftpResult<SftpAttributes> info = SftpStat(side.Session(), source.serverPath);
    if (!info.Ok()) {
        failure = {path, RemoteError(side.Link(), info.error)};
        return false;
    }
    if (info.value.Type() == SftpFileType::Folder) {
        failure = {path, ErrorFromNumber(EISDIR)};
        return false;
    }
    if (info.value.Type() != SftpFileType::Regular) {
        failure = {path, OwnError(kNotRegularFileText)};
        return false;
    }
    source.info = RemoteStat(info.value);
    return true;
}

CopyStep CopyRemoteToTemporary(RemoteSide& side, RemoteOpenedSource& source, const std::string& sourcePath,
                               const std::string& destination, int folderFd,
                               const std::function<bool(std::uint64_t)>& chunkDone, FinishedCopy& copy,
                               CopyFailure& failure) {
    SftpSession& session = side.Session();
    auto fail = [&](const std::string& path, SystemError error) {
        copy.temporary = HiddenTemporary(); // a failed copy leaves nothing behind
        failure = {path, std::move(error)};
        return CopyStep::Failed;
    };
    if (int error = copy.temporary.Create(folderFd))
        return fail(destination, ErrorFromNumber(error));
    SftpResult<std::string> handle = SftpOpen(session, source.serverPath, kSftpOpenRead);
    if (!handle.Ok())
        return fail(sourcePath, RemoteError(side.Link(), handle.error));
    const auto size = static_cast<std::uint64_t>(source.info.st_size);
    std::uint64_t done = 0, reported = 0;
    int writeError = 0;
    bool stopped = false;
    SftpResult<std::uint64_t> read = SftpReadFile(session, handle.value, 0, [&](std::string_view bytes) {
        if ((writeError = WriteAll(copy.temporary.Fd(), bytes.data(), bytes.size())) != 0)
            return false;
        done += bytes.size();
        if (done - reported >= kCopyChunkBytes) {
            reported = done;
            if (!chunkDone(done))
                return !(stopped = true);
        }
        return true;
    });
    SftpResult<SftpAttributes> after = SftpFstat(session, handle.value);
    SftpClose(session, handle.value);
    if (stopped) {
        copy.temporary = HiddenTemporary();
        return CopyStep::Stopped;
    }
    if (writeError)
        return fail(destination, ErrorFromNumber(writeError));
    if (!read.Ok())
        return fail(sourcePath, RemoteError(side.Link(), read.error));
    // The file must hold what was read, with the same size, time and mode as when it was looked at.
    if (!after.Ok() || read.value != size)
        return fail(sourcePath, OwnError(kSourceChangedText));
    const struct stat now = RemoteStat(after.value);
    if (now.st_size != source.info.st_size || now.st_mtim.tv_sec != source.info.st_mtim.tv_sec ||
        now.st_mode != source.info.st_mode)
        return fail(sourcePath, OwnError(kSourceChangedText));
    copy.attributes.permissions = source.info.st_mode & 0777;
    if (int error = CopyFileAttributes(copy.temporary.Fd(), source.info, copy.attributes))
        return fail(destination, ErrorFromNumber(error));
    return CopyStep::Done;
}
