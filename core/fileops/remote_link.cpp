#include "core/fileops/remote_link.h"

#include "core/remote/program_transport.h"
#include "core/remote/remote_connection.h"
#include "core/sftp/sftp_calls.h"
#include "core/system/translation.h"

#include <utility>

namespace {

class SshRemoteLink : public RemoteLink {
public:
    explicit SshRemoteLink(std::unique_ptr<RemoteConnection> connection)
        : m_connection(std::move(connection)), m_home(RemoteHomeFolder(m_connection->Session())) {}

    SftpSession& Session() override { return m_connection->Session(); }
    const std::string& FolderPath() const override { return m_connection->FolderPath(); }
    const std::string& HomeFolder() const override { return m_home; }
    std::string HostText() const override { return m_connection->HostText(); }
    std::string EndMessage() override { return m_connection->EndMessage(); }

private:
    std::unique_ptr<RemoteConnection> m_connection;
    std::string m_home;
};

} // namespace

RemoteConnector SshRemoteConnector(SshTransport& transport) {
    return [&transport](const RemoteFolder& folder, const RemoteWait& keepWaiting,
                        std::string& error) -> std::unique_ptr<RemoteLink> {
        RemoteConnectionOpen opened = ConnectToFolder(transport, folder, keepWaiting);
        if (!opened.connection) {
            error = std::move(opened.error);
            return nullptr;
        }
        return std::make_unique<SshRemoteLink>(std::move(opened.connection));
    };
}

RemoteConnector ProgramRemoteConnector() {
    return [](const RemoteFolder& folder, const RemoteWait& keepWaiting,
              std::string& error) -> std::unique_ptr<RemoteLink> {
        ProgramTransport* program = ProgramTransport::Current();
        if (!program) {
            error = Translate("Folders on SSH servers cannot be reached from here.");
            return nullptr;
        }
        return SshRemoteConnector(program->Transport())(folder, keepWaiting, error);
    };
}

std::string RemoteHomeFolder(SftpSession& session) {
    if (SftpResult<std::string> home = SftpExpandPath(session, "~"); home.Ok() && home.value.starts_with('/'))
        return home.value;
    if (SftpResult<std::string> here = SftpRealPath(session, "."); here.Ok() && here.value.starts_with('/'))
        return here.value;
    return {};
}
