#include "core/fileops/remote_source.h"

#include "core/fileops/file_copy.h"
#include "core/fileops/folder_beneath.h"
#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_file_transfer.h"
#include "core/sftp/sftp_requests.h"

#include <algorithm>
#include <cerrno>
#include <set>

namespace {

// A group read ahead ends at whichever limit comes first; a larger file is read on its own.
constexpr std::size_t kAheadFiles = 64;
constexpr std::uint64_t kAheadBytes = 16u << 20;
constexpr std::uint64_t kAheadFileBytes = 1u << 20;
// What was read ahead longer ago (a question came between) is read again.
constexpr auto kAheadFresh = std::chrono::seconds(2);

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

void RemoteReadAhead::From(std::size_t index) {
    if (index < m_upTo)
        return;
    m_sources.clear();
    SftpSession& session = m_side.Session();
    std::vector<std::string> paths;
    m_upTo = std::min(m_items.size(), index + kAheadFiles);
    std::set<std::string> badFolders;
    for (std::size_t i = index; i < m_upTo; ++i) {
        std::string path;
        CopyFailure ignored;
        if (!m_side.ServerPath(m_items[i].source, path, ignored))
            continue;
        const std::string folder = FolderOf(path);
        if (badFolders.contains(folder))
            continue;
        // A folder that is missing or a link is left to the file's own copy, which tells why.
        if (m_side.CheckFolder(folder, kCopyThroughLinkText, ignored) != RemoteSide::Level::Folder) {
            badFolders.insert(folder);
            continue;
        }
        paths.push_back(std::move(path));
    }
    std::vector<SftpRequestId> stats;
    for (const std::string& path : paths)
        stats.push_back(session.Send(SftpPathRequest(SftpType::Stat, path)));
    std::vector<std::pair<std::string, SftpAttributes>> small;
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SftpResult<SftpAttributes> info = AttributesOf(session.Await(stats[i]));
        if (info.Ok() && info.value.Type() == SftpFileType::Regular && info.value.size <= kAheadFileBytes &&
            bytes + info.value.size <= kAheadBytes) {
            bytes += info.value.size;
            small.emplace_back(paths[i], info.value);
        }
    }
    std::vector<SftpRequestId> opens;
    for (const auto& [path, info] : small)
        opens.push_back(session.Send(SftpOpenRequest(path, kSftpOpenRead, {})));
    struct Reading {
        std::string path;
        SftpAttributes before;
        std::string handle;
        std::vector<SftpRequestId> reads;
        SftpRequestId stat = 0, close = 0;
    };
    std::vector<Reading> reading;
    for (std::size_t i = 0; i < small.size(); ++i) {
        SftpResult<std::string> handle = HandleOf(session.Await(opens[i]));
        if (handle.Ok())
            reading.push_back({small[i].first, small[i].second, std::move(handle.value), {}, 0, 0});
    }
    const std::uint64_t chunk = std::max<std::uint64_t>(1, session.Limits().maxReadLength);
    for (Reading& file : reading) {
        for (std::uint64_t offset = 0; offset < file.before.size; offset += chunk)
            file.reads.push_back(session.Send(
                SftpReadRequest(file.handle, offset,
                                static_cast<std::uint32_t>(std::min(chunk, file.before.size - offset)))));
        file.stat = session.Send(SftpHandleRequest(SftpType::Fstat, file.handle));
        file.close = session.Send(SftpHandleRequest(SftpType::Close, file.handle));
    }
    for (Reading& file : reading) {
        Source source{file.before, {}, {}};
        bool whole = true;
        for (SftpRequestId read : file.reads) {
            SftpResult<SftpData> data = DataOf(session.Await(read));
            whole = whole && data.Ok() && !data.value.endOfFile;
            if (whole)
                source.data += data.value.bytes;
        }
        SftpResult<SftpAttributes> after = AttributesOf(session.Await(file.stat));
        session.Await(file.close);
        if (whole && after.Ok() && source.data.size() == file.before.size) {
            source.after = after.value;
            m_sources.emplace(file.path, std::move(source));
        }
    }
    m_readAt = std::chrono::steady_clock::now();
}

const RemoteReadAhead::Source* RemoteReadAhead::Find(const std::string& serverPath) const {
    if (std::chrono::steady_clock::now() - m_readAt > kAheadFresh)
        return nullptr;
    auto found = m_sources.find(serverPath);
    return found == m_sources.end() ? nullptr : &found->second;
}

bool OpenRemoteSource(RemoteSide& side, const std::string& path, RemoteOpenedSource& source,
                      CopyFailure& failure, const RemoteReadAhead* ahead) {
    if (!side.ServerPath(path, source.serverPath, failure))
        return false;
    const std::size_t slash = source.serverPath.find_last_of('/');
    const std::string folder = slash == 0 ? std::string("/") : source.serverPath.substr(0, slash);
    if (side.CheckFolder(folder, kCopyThroughLinkText, failure) != RemoteSide::Level::Folder) {
        if (failure.error.text.empty())
            failure = {path, ErrorFromNumber(ENOENT)};
        return false;
    }
    const RemoteReadAhead::Source* read = ahead ? ahead->Find(source.serverPath) : nullptr;
    SftpResult<SftpAttributes> info =
        read ? SftpResult<SftpAttributes>{read->before, {}} : SftpStat(side.Session(), source.serverPath);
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
                               CopyFailure& failure, const RemoteReadAhead* ahead) {
    SftpSession& session = side.Session();
    auto fail = [&](const std::string& path, SystemError error) {
        copy.temporary = HiddenTemporary(); // a failed copy leaves nothing behind
        failure = {path, std::move(error)};
        return CopyStep::Failed;
    };
    // The file must hold what was read, with the same size, time and mode as when it was looked at; the
    // copy then gets its permission bits and times.
    auto finish = [&](std::uint64_t bytes, const SftpAttributes& after) {
        const struct stat now = RemoteStat(after);
        if (bytes != static_cast<std::uint64_t>(source.info.st_size) || now.st_size != source.info.st_size ||
            now.st_mtim.tv_sec != source.info.st_mtim.tv_sec || now.st_mode != source.info.st_mode)
            return fail(sourcePath, OwnError(kSourceChangedText));
        copy.attributes.permissions = source.info.st_mode & 0777;
        if (int error = CopyFileAttributes(copy.temporary.Fd(), source.info, copy.attributes))
            return fail(destination, ErrorFromNumber(error));
        return CopyStep::Done;
    };
    if (int error = copy.temporary.Create(folderFd))
        return fail(destination, ErrorFromNumber(error));
    if (const RemoteReadAhead::Source* read = ahead ? ahead->Find(source.serverPath) : nullptr) {
        if (int error = WriteAll(copy.temporary.Fd(), read->data.data(), read->data.size()))
            return fail(destination, ErrorFromNumber(error));
        return finish(read->data.size(), read->after);
    }
    SftpResult<std::string> handle = SftpOpen(session, source.serverPath, kSftpOpenRead);
    if (!handle.Ok())
        return fail(sourcePath, RemoteError(side.Link(), handle.error));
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
    if (!after.Ok())
        return fail(sourcePath, RemoteError(side.Link(), after.error));
    return finish(read.value, after.value);
}
