#pragma once

#include "core/fileops/file_command_session.h"
#include "core/fileops/remote_link.h"
#include "core/sftp/sftp_child_process.h"
#include "core/sftp/sftp_session.h"
#include "tests/support/temporary_folder.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// A stand-in for an SSH server that the file-operation engine reaches through a command's session: each
// link is a local `sftp-server -e` on a socket pair (optionally refusing the requests named in denied, its
// -P list), killed by its process id when the link goes. The "server" keeps its files in a private folder,
// with a home folder of its own (whose Trash the copies and deletes use), so no test touches the user's.
class RemoteTestServer {
public:
    static constexpr std::chrono::milliseconds kTimeout{10'000};

    explicit RemoteTestServer(std::string denied = "") : m_denied(std::move(denied)) {
        std::filesystem::create_directories(Home());
        m_session.SetRemoteConnector([this](const RemoteFolder& folder, const RemoteWait&,
                                            std::string& error) -> std::unique_ptr<RemoteLink> {
            auto link = std::make_unique<Link>(folder.path, Home());
            std::vector<std::string> arguments{"/usr/lib/openssh/sftp-server", "-e"};
            if (!m_denied.empty()) {
                arguments.push_back("-P");
                arguments.push_back(m_denied);
            }
            if (SftpError started = link->process.Start(arguments); started.IsError()) {
                error = started.text;
                return nullptr;
            }
            link->session = std::make_unique<SftpSession>(SftpChannel(link->process.TakeChannel(), kTimeout));
            if (SftpError started = link->session->Start(); started.IsError()) {
                error = started.text;
                return nullptr;
            }
            m_pids.push_back(link->process.Pid());
            ++m_connections;
            return link;
        });
    }

    FileCommandSession& Session() { return m_session; }
    // The server's own folder and paths in it, as the file system sees them.
    const std::string& Root() const { return m_folder.Path(); }
    std::string Path(const std::string& relative) const { return Root() + "/" + relative; }
    std::string Home() const { return Root() + "/home"; }
    std::string TrashFiles() const { return Home() + "/.local/share/Trash/files"; }
    std::string TrashInfo() const { return Home() + "/.local/share/Trash/info"; }
    // The text a request names a folder of the server by.
    std::string Text(const std::string& relative) const { return "sftp://localhost" + Path(relative); }
    // The process of the latest link.
    pid_t LastPid() const { return m_pids.empty() ? -1 : m_pids.back(); }
    int Connections() const { return m_connections; }

private:
    struct Link : RemoteLink {
        Link(std::string folderPath, std::string home)
            : folder(std::move(folderPath)), homeFolder(std::move(home)) {}
        SftpSession& Session() override { return *session; }
        const std::string& FolderPath() const override { return folder; }
        const std::string& HomeFolder() const override { return homeFolder; }
        std::string HostText() const override { return "localhost"; }
        std::string EndMessage() override {
            return session->IsBroken() ? "The connection to localhost ended" : "";
        }

        std::string folder;
        std::string homeFolder;
        SftpChildProcess process;
        std::unique_ptr<SftpSession> session;
    };

    TemporaryFolder m_folder{"quendril-server"};
    std::string m_denied;
    std::vector<pid_t> m_pids;
    int m_connections = 0;
    FileCommandSession m_session; // last, so that its links go before the rest
};
