#include "core/remote/askpass_server.h"

#include "core/remote/askpass_protocol.h"
#include "core/remote/askpass_question.h"
#include "core/system/translation.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> g_serverCount{0};

// How long the helper may take to send its prompt once connected.
constexpr int kPromptWaitMs = 5000;

} // namespace

AskpassServer::AskpassServer(AskpassHost& host, const std::string& folder) : m_host(host) {
    m_socketPath = folder + "/askpass-" + std::to_string(::getpid()) + "-" + std::to_string(g_serverCount++);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_socketPath.size() >= sizeof address.sun_path) {
        m_error = FormatText(Translate("The socket path %s is too long."), m_socketPath.c_str());
        return;
    }
    std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    int wake[2];
    ::unlink(m_socketPath.c_str());
    if (!listener.IsOpen() ||
        ::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(m_socketPath.c_str(), 0600) != 0 || ::listen(listener.Get(), 4) != 0 ||
        ::pipe2(wake, O_CLOEXEC) != 0) {
        m_error = FormatText(Translate("The socket %s cannot be made: %s"), m_socketPath.c_str(),
                             std::strerror(errno));
        ::unlink(m_socketPath.c_str());
        return;
    }
    m_wakeRead.Reset(wake[0]);
    m_wakeWrite.Reset(wake[1]);
    m_listener = std::move(listener);
    m_thread = std::thread([this] { Serve(); });
}

AskpassServer::~AskpassServer() {
    if (m_thread.joinable()) {
        const char stop = 0;
        while (::write(m_wakeWrite.Get(), &stop, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    if (m_listener.IsOpen())
        ::unlink(m_socketPath.c_str());
}

void AskpassServer::Serve() {
    for (;;) {
        pollfd waits[2] = {{m_listener.Get(), POLLIN, 0}, {m_wakeRead.Get(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[1].revents != 0)
            return;
        if (waits[0].revents == 0)
            continue;
        UniqueFd connection(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection.IsOpen())
            continue;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(connection.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::geteuid())
            continue;
        Answer(connection.Get());
    }
}

void AskpassServer::Answer(int connection) {
    pollfd wait{connection, POLLIN, 0};
    if (::poll(&wait, 1, kPromptWaitMs) <= 0)
        return;
    std::string prompt;
    if (!ReceiveMessage(connection, prompt))
        return;
    SecretText answer;
    bool given = true;
    if (ClassifyPrompt(prompt) == AskpassQuestionKind::HostKey) {
        std::string word = m_host.ConfirmHostKey(prompt) ? "yes" : "no";
        answer.Assign(word);
    } else {
        given = m_host.AskSecret(prompt, answer);
    }
    const char status = given ? 1 : 0;
    if (WriteAll(connection, &status, 1) && given)
        SendMessage(connection, answer.Text());
    answer.Clear();
}
