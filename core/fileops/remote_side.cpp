#include "core/fileops/remote_side.h"

#include "core/fileops/folder_beneath.h"
#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_requests.h"

#include <cerrno>
#include <sys/stat.h>

bool IsRemoteFolderText(const std::string& text, RemoteFolder& folder, std::string& error) {
    if (text.empty())
        return false;
    FolderTextParse parsed = ParseFolderText(text);
    if (parsed.kind == FolderTextKind::Local)
        return false;
    folder = std::move(parsed.folder);
    error = std::move(parsed.error);
    return true;
}

SystemError RemoteError(RemoteLink& link, const SftpError& error) {
    if (link.Session().IsBroken())
        if (std::string ended = link.EndMessage(); !ended.empty())
            return {error.number ? error.number : ECONNRESET, std::move(ended)};
    return {error.number, error.text};
}

SftpError WriteRefusal(SftpSession& session, const std::string& folder, SftpError error) {
    constexpr std::uint64_t kReadOnly = 0x1; // ST_RDONLY, as statvfs@openssh.com carries it
    if (session.IsBroken() || !session.Supports(SftpExtension::Statvfs))
        return error;
    SftpResult<SftpFileSystem> system = SftpStatvfs(session, folder);
    return system.Ok() && (system.value.flags & kReadOnly) ? SftpErrorFromNumber(EROFS) : error;
}

struct stat RemoteStat(const SftpAttributes& attributes) {
    struct stat info {};
    info.st_mode = static_cast<mode_t>(attributes.permissions);
    info.st_size = static_cast<off_t>(attributes.size);
    info.st_uid = attributes.uid;
    info.st_gid = attributes.gid;
    info.st_mtim.tv_sec = attributes.mtime;
    info.st_atim.tv_sec = attributes.atime;
    info.st_ctim = info.st_mtim;
    info.st_nlink = 1;
    return info;
}

RemoteSide::RemoteSide(const std::string& comparedText, RemoteLink& link)
    : m_text(WithoutEndSlashes(comparedText)), m_link(link) {}

bool RemoteSide::ServerPath(const std::string& itemPath, std::string& serverPath,
                            CopyFailure& failure) const {
    std::string relative;
    if (!PathBelow(itemPath, m_text, relative) || relative.empty()) {
        failure = {itemPath, OwnError(kOutsideComparedFolderText)};
        return false;
    }
    const std::string& top = m_link.FolderPath();
    serverPath = (top == "/" ? std::string() : top) + "/" + relative;
    return true;
}

std::string RemoteSide::ShownPath(const std::string& serverPath) const {
    std::string relative;
    if (!PathBelow(serverPath, m_link.FolderPath(), relative))
        return serverPath;
    return relative.empty() ? m_text : m_text + "/" + relative;
}

RemoteSide::Level RemoteSide::CheckFolder(const std::string& serverFolder, const char* linkText,
                                          CopyFailure& failure) {
    if (m_seenFolders.contains(serverFolder))
        return Level::Folder;
    std::string relative;
    if (!PathBelow(serverFolder, m_link.FolderPath(), relative)) {
        failure = {ShownPath(serverFolder), OwnError(kOutsideComparedFolderText)};
        return Level::Failed;
    }
    // Every level is asked at once; the replies come in order.
    std::vector<std::string> levels{m_link.FolderPath()};
    for (std::size_t start = 0; start < relative.size();) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string::npos)
            slash = relative.size();
        const std::string& above = levels.back();
        levels.push_back((above == "/" ? std::string() : above) + "/" +
                         relative.substr(start, slash - start));
        start = slash + 1;
    }
    // The compared folder itself is reached by its path, as the comparison reached it; every level below
    // it is looked at as itself.
    std::vector<SftpRequestId> asked;
    for (std::size_t i = 0; i < levels.size(); ++i)
        asked.push_back(
            Session().Send(SftpPathRequest(i == 0 ? SftpType::Stat : SftpType::Lstat, levels[i])));
    Level result = Level::Folder;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SftpResult<SftpAttributes> info = AttributesOf(Session().Await(asked[i]));
        if (result != Level::Folder || m_seenFolders.contains(levels[i]))
            continue;
        if (!info.Ok()) {
            if (info.error.number == ENOENT) {
                result = Level::Missing;
                continue;
            }
            failure = {ShownPath(levels[i]), RemoteError(m_link, info.error)};
            result = Level::Failed;
        } else if (info.value.Type() == SftpFileType::Link) {
            failure = {ShownPath(levels[i]), OwnError(linkText)};
            result = Level::Failed;
        } else if (info.value.Type() != SftpFileType::Folder) {
            failure = {ShownPath(levels[i]), ErrorFromNumber(ENOTDIR)};
            result = Level::Failed;
        } else {
            m_seenFolders.insert(levels[i]);
        }
    }
    return result;
}

bool RemoteSide::MakeFolder(const std::string& serverFolder, CopyFailure& failure) {
    std::string relative;
    if (!PathBelow(serverFolder, m_link.FolderPath(), relative)) {
        failure = {ShownPath(serverFolder), OwnError(kOutsideComparedFolderText)};
        return false;
    }
    std::string level = m_link.FolderPath() == "/" ? std::string() : m_link.FolderPath();
    for (std::size_t start = 0; start <= relative.size();) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string::npos)
            slash = relative.size();
        if (slash > start) {
            level += "/" + relative.substr(start, slash - start);
            if (!m_seenFolders.contains(level)) {
                SftpError made = SftpMakeFolder(Session(), level);
                // A level made meanwhile by another is looked at as any other: never through a link.
                SftpResult<SftpAttributes> info = SftpLstat(Session(), level);
                if (!info.Ok()) {
                    failure = {ShownPath(level), RemoteError(m_link, made.IsError() ? made : info.error)};
                    return false;
                }
                if (info.value.Type() != SftpFileType::Folder) {
                    failure = {ShownPath(level), info.value.Type() == SftpFileType::Link
                                                     ? OwnError(kCopyThroughLinkText)
                                                     : ErrorFromNumber(ENOTDIR)};
                    return false;
                }
                m_seenFolders.insert(level);
            }
        }
        start = slash + 1;
    }
    return true;
}
