#pragma once

#include "core/remote/remote_folder_text.h"
#include "core/remote/ssh_transport.h"
#include "core/sftp/sftp_session.h"

#include <functional>
#include <memory>
#include <string>

// A file-transfer session to the server of one remote folder, as a copy or delete request uses it: over
// ssh in the program, over a local sftp-server in the tests.
class RemoteLink {
public:
    virtual ~RemoteLink() = default;
    virtual SftpSession& Session() = 0;
    // The remote folder's absolute path on the server, without a trailing slash (but for "/").
    virtual const std::string& FolderPath() const = 0;
    // The login's home folder on the server, where its home Trash is; empty where it is not known.
    virtual const std::string& HomeFolder() const = 0;
    // The host as texts show it.
    virtual std::string HostText() const = 0;
    // Once the session is broken, the text that says why; empty while it is whole.
    virtual std::string EndMessage() = 0;
};

// Called while a link waits for the server to answer first; false gives the link up.
using RemoteWait = std::function<bool()>;

// Makes the link to a remote folder's server; null, with error set to the shown text, when it cannot be
// made.
using RemoteConnector = std::function<std::unique_ptr<RemoteLink>(
    const RemoteFolder& folder, const RemoteWait& keepWaiting, std::string& error)>;

// The links over the system's ssh (ConnectToFolder), through the transport, which must outlive them.
RemoteConnector SshRemoteConnector(SshTransport& transport);

// The links over the program's one transport (ProgramTransport), as it is when each link is made.
RemoteConnector ProgramRemoteConnector();

// The home folder of the session's login: expand-path of "~" where the server offers it, else the
// server's current folder (where sshd starts its subsystem); empty where neither answers.
std::string RemoteHomeFolder(SftpSession& session);
