#include "core/remote/remote_connection.h"

#include "core/sftp/sftp_calls.h"
#include "core/system/translation.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

namespace {

using namespace std::chrono_literals;

// How often the caller is asked whether to go on waiting while the server has not answered yet.
constexpr auto kWaitSlice = 20ms;
// How long ssh is given to end and say why once the session broke.
constexpr auto kEndWait = 2s;

// The folder's absolute path: a home-relative one joined to the home folder; without trailing slashes.
std::string AbsolutePath(const RemoteFolder& folder, const std::string& home) {
    std::string path =
        folder.homeRelative ? (folder.path.empty() ? home : home + "/" + folder.path) : folder.path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

RemoteConnection::RemoteConnection(std::unique_ptr<SshChannel> channel, std::unique_ptr<SftpSession> session,
                                   RemoteFolder folder, std::string folderPath, bool folderExists)
    : m_channel(std::move(channel)), m_session(std::move(session)), m_folder(std::move(folder)),
      m_folderPath(std::move(folderPath)), m_folderExists(folderExists) {}

RemoteConnection::~RemoteConnection() = default;

std::string RemoteConnection::EndMessage() {
    if (!m_session->IsBroken())
        return {};
    if (m_channel && m_endMessage.empty()) {
        // The session holds the channel's pipes: the end of ssh is what broke it, or it ends once they close.
        m_endMessage = m_channel->Close(kEndWait).message;
        m_channel.reset();
    }
    if (m_endMessage.empty())
        m_endMessage = FormatText(Translate("The connection to %s ended:\n%s"), HostText().c_str(),
                                  m_session->BrokenBy().text.c_str());
    return m_endMessage;
}

RemoteConnectionOpen ConnectToFolder(SshTransport& transport, const RemoteFolder& folder,
                                     const ConnectionWait& keepWaiting) {
    RemoteConnectionOpen result;
    SshChannelOpen open = transport.OpenChannel(folder);
    if (!open.channel) {
        result.error = open.error;
        return result;
    }
    std::unique_ptr<SshChannel> channel = std::move(open.channel);
    const std::string hostText = HostText(folder);
    // ssh may ask the user first, for as long as it takes: the session waits without end while the caller
    // keeps the window going, and stopping ssh is how the caller gives up.
    auto session = std::make_unique<SftpSession>(
        SftpChannel(channel->TakeReadFd(), channel->TakeWriteFd(), std::chrono::milliseconds(-1)));
    SftpError started;
    std::atomic<bool> done{false};
    std::thread starter([&] {
        started = session->Start();
        done = true;
    });
    bool cancelled = false;
    while (!done) {
        if (!cancelled && keepWaiting && !keepWaiting()) {
            cancelled = true;
            ::kill(channel->Pid(), SIGTERM);
        }
        std::this_thread::sleep_for(keepWaiting ? kWaitSlice : 1ms);
    }
    starter.join();
    if (cancelled || started.IsError()) {
        session.reset();
        const SshChannelEnd end = channel->Close(kEndWait);
        if (cancelled)
            result.error = FormatText(Translate("The connection to %s was cancelled."), hostText.c_str());
        else if (!end.message.empty())
            result.error = end.message;
        else
            result.error = FormatText(Translate("The connection to %s ended:\n%s"), hostText.c_str(),
                                      started.text.c_str());
        return result;
    }
    session->SetTimeout(SftpChannel::kDefaultTimeout);

    auto fail = [&](const std::string& text) {
        result.error = FormatText(Translate("The folder %s on %s cannot be used:\n%s"), folder.path.c_str(),
                                  hostText.c_str(), text.c_str());
        return std::move(result);
    };
    std::string home;
    if (folder.homeRelative) {
        SftpResult<std::string> real = SftpRealPath(*session, ".");
        if (!real.Ok())
            return fail(real.error.text);
        home = real.value;
    }
    const std::string path = AbsolutePath(folder, home);
    bool exists = false;
    SftpResult<SftpAttributes> info = SftpStat(*session, path);
    if (info.Ok()) {
        if (info.value.Type() != SftpFileType::Folder)
            return fail(Translate("It is not a folder."));
        exists = true;
    } else if (info.error.number != ENOENT) {
        return fail(info.error.text);
    }
    result.connection =
        std::make_unique<RemoteConnection>(std::move(channel), std::move(session), folder, path, exists);
    return result;
}
