#pragma once

#include "core/remote/remote_folder_text.h"
#include "core/remote/ssh_channel.h"
#include "core/remote/ssh_transport.h"
#include "core/sftp/sftp_session.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// One file-transfer session to the server of a remote folder, over a channel of its own, and where that
// folder is there. Each user of a remote side (the comparison's walk, a copy request) holds its own
// connection and uses it from one thread at a time; the channels to one destination share its ssh
// control master, so only the first one logs in (and asks).
class RemoteConnection {
public:
    RemoteConnection(std::unique_ptr<SshChannel> channel, std::unique_ptr<SftpSession> session,
                     RemoteFolder folder, std::string folderPath, bool folderExists);
    ~RemoteConnection();
    RemoteConnection(const RemoteConnection&) = delete;
    RemoteConnection& operator=(const RemoteConnection&) = delete;

    SftpSession& Session() { return *m_session; }
    const RemoteFolder& Folder() const { return m_folder; }
    // The folder's absolute path on the server: a home-relative folder joined to the home folder's real
    // path, without a trailing slash (but for "/"); no link in it is resolved.
    const std::string& FolderPath() const { return m_folderPath; }
    // Whether the path was a folder (or a link to one) when the connection was made; a missing folder is
    // an empty side, as locally.
    bool FolderExists() const { return m_folderExists; }
    // The host as texts show it.
    std::string HostText() const { return ::HostText(m_folder); }

    // Once the session is broken: "The connection to <host> ended:" with what ssh said, else the session's
    // own error text. Empty while the session is whole.
    std::string EndMessage();

private:
    std::unique_ptr<SshChannel> m_channel;
    std::unique_ptr<SftpSession> m_session;
    RemoteFolder m_folder;
    std::string m_folderPath;
    bool m_folderExists;
    std::string m_endMessage;
};

// A connection being made: the connection, or why it could not be made as a shown text (ssh's own text
// where ssh said why).
struct RemoteConnectionOpen {
    std::unique_ptr<RemoteConnection> connection;
    std::string error;
};

// Called while a connection waits for the server (ssh may be asking the user through the askpass
// dialogs, which need the window's messages pumped); false gives the connection up ("cancelled").
using ConnectionWait = std::function<bool()>;

// Opens a channel to the folder's server, starts the session and finds the folder's absolute path (the
// home folder by realpath of ".") and whether it is a folder; a path that is there but is not a folder is
// an error, as is a connection that cannot be made. keepWaiting
// is called every few milliseconds until the server first answers; after that every wait is bounded by the
// session's timeout.
RemoteConnectionOpen ConnectToFolder(SshTransport& transport, const RemoteFolder& folder,
                                     const ConnectionWait& keepWaiting = {});
