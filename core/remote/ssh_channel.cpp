#include "core/remote/ssh_channel.h"

#include "core/remote/child_process.h"
#include "core/system/translation.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// ssh's standard error kept for a message: its first bytes, where the reason stands.
constexpr std::size_t kErrorTextLimit = 16 * 1024;
// ssh's exit status when the connection failed or ended.
constexpr int kSshConnectionError = 255;

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

SshChannel::SshChannel(pid_t pid, std::string hostText, UniqueFd toServer, UniqueFd fromServer,
                       UniqueFd errors)
    : m_pid(pid), m_hostText(std::move(hostText)), m_toServer(std::move(toServer)),
      m_fromServer(std::move(fromServer)) {
    int stop[2] = {-1, -1};
    if (::pipe2(stop, O_CLOEXEC) == 0) {
        m_stopRead.Reset(stop[0]);
        m_stopWrite.Reset(stop[1]);
    }
    m_errorReader = std::thread([this, fd = errors.Release()] { ReadErrors(fd, m_stopRead.Get()); });
}

SshChannel::~SshChannel() {
    if (!m_closed)
        Close();
}

// Reads ssh's standard error until its end, or, once told to stop, what is left in the pipe.
void SshChannel::ReadErrors(int fd, int stopFd) {
    UniqueFd errors(fd);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    char buffer[4096];
    bool stopping = false;
    for (;;) {
        const ssize_t got = ::read(errors.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN && !stopping) {
            pollfd waits[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            ::poll(waits, 2, -1);
            stopping = waits[1].revents != 0;
            continue;
        }
        if (got <= 0)
            return;
        std::lock_guard lock(m_mutex);
        m_errors.append(buffer, std::min(static_cast<std::size_t>(got), kErrorTextLimit - m_errors.size()));
    }
}

std::string SshChannel::SshText() const {
    std::lock_guard lock(m_mutex);
    return Trimmed(m_errors);
}

SshChannelEnd SshChannel::Close(std::chrono::milliseconds timeout) {
    m_closed = true;
    m_toServer.Reset();
    m_fromServer.Reset();
    const int status = ReapChild(m_pid, timeout);
    // A control master that ssh left running may still hold the pipe; what ssh wrote is in it by now.
    m_stopWrite.Reset();
    m_errorReader.join();

    SshChannelEnd end;
    end.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end.sshText = SshText();
    if (end.exitStatus == 0)
        return end;
    if (!end.sshText.empty())
        end.message =
            FormatText(Translate("The connection to %s ended:\n%s"), m_hostText.c_str(), end.sshText.c_str());
    else if (end.exitStatus == kSshConnectionError)
        end.message = FormatText(Translate("The connection to %s was lost."), m_hostText.c_str());
    else if (end.exitStatus < 0)
        end.message = FormatText(Translate("The connection to %s was stopped."), m_hostText.c_str());
    else
        end.message =
            FormatText(Translate("The connection to %s ended unexpectedly (ssh ended with status %d)."),
                       m_hostText.c_str(), end.exitStatus);
    return end;
}
