#include "core/fileops/remote_link.h"

#include "core/sftp/sftp_calls.h"

std::string RemoteHomeFolder(SftpSession& session) {
    if (SftpResult<std::string> home = SftpExpandPath(session, "~"); home.Ok() && home.value.starts_with('/'))
        return home.value;
    if (SftpResult<std::string> here = SftpRealPath(session, "."); here.Ok() && here.value.starts_with('/'))
        return here.value;
    return {};
}
