#pragma once

#include "core/fileops/file_operation_context.h"
#include "core/fileops/remote_link.h"
#include "core/fileops/single_file_copy.h"
#include "core/fileops/system_error.h"
#include "core/sftp/sftp_attributes.h"
#include "core/sftp/sftp_error.h"

#include <set>
#include <string>
#include <string_view>

// The folder text a request names its remote side by, parsed; false for a local folder (or an empty
// text). A text that names a remote folder badly is remote too, with error set.
bool IsRemoteFolderText(const std::string& text, RemoteFolder& folder, std::string& error);

// The shown error for a failed request on a link: ssh's or the session's text once the session broke.
SystemError RemoteError(RemoteLink& link, const SftpError& error);

// The error of a write refused in folder on the server: the read-only error where its file system is
// mounted read-only (the server's status cannot tell), else error itself.
SftpError WriteRefusal(SftpSession& session, const std::string& folder, SftpError error);

// A file's status on the server as the local engine's questions and checks take it: whole seconds, the
// mode's type and permission bits, the size.
struct stat RemoteStat(const SftpAttributes& attributes);

// One side of a request on a server: the compared folder's text (as the rows name it) and the link to its
// server. An item's path is that text, "/", and the path below the compared folder, whose bytes are the
// server's names.
class RemoteSide {
public:
    RemoteSide(const std::string& comparedText, RemoteLink& link);

    RemoteLink& Link() { return m_link; }
    SftpSession& Session() { return m_link.Session(); }
    const std::string& Text() const { return m_text; }

    // The path on the server of an item's path; false, with failure set, when it does not lie in the
    // compared folder or names no file there.
    bool ServerPath(const std::string& itemPath, std::string& serverPath, CopyFailure& failure) const;
    // The item path of a server path below the compared folder, as the user is shown it.
    std::string ShownPath(const std::string& serverPath) const;

    enum class Level { Folder, Missing, Failed };
    // Looks at the compared folder (by its path) and each level below it down to the server folder
    // (LSTAT, so that a level that is a link is never followed: the error names it); a folder seen once in
    // the request is taken as seen. Missing: some level is not there. linkText: the reason shown for a level
    // that is a link.
    Level CheckFolder(const std::string& serverFolder, const char* linkText, CopyFailure& failure);
    // Makes the missing levels down to serverFolder (after CheckFolder said Missing).
    bool MakeFolder(const std::string& serverFolder, CopyFailure& failure);

private:
    const std::string m_text;
    RemoteLink& m_link;
    std::set<std::string> m_seenFolders;
};
