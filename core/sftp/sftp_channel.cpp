#include "core/sftp/sftp_channel.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

constexpr std::size_t kReadChunk = 256 * 1024;

void SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// A write to a stream whose reader has gone would raise SIGPIPE and end the program; the signal is held
// back for this thread and taken away, so the write just fails with EPIPE.
ssize_t WriteWithoutSignal(int fd, const iovec* parts, int count) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    ssize_t written = ::writev(fd, parts, count);
    int error = errno;
    if (written < 0 && error == EPIPE && !sigismember(&pendingBefore, SIGPIPE)) {
        timespec none{};
        while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

SftpError ConnectionLost() {
    return SftpErrorFromNumber(ECONNRESET);
}

} // namespace

SftpChannel::SftpChannel(UniqueFd both, std::chrono::milliseconds timeout)
    : m_input(std::move(both)), m_timeout(timeout) {
    m_inputFd = m_outputFd = m_input.Get();
    SetNonBlocking(m_inputFd);
}

SftpChannel::SftpChannel(UniqueFd input, UniqueFd output, std::chrono::milliseconds timeout)
    : m_input(std::move(input)), m_output(std::move(output)), m_timeout(timeout) {
    m_inputFd = m_input.Get();
    m_outputFd = m_output.Get();
    SetNonBlocking(m_inputFd);
    SetNonBlocking(m_outputFd);
}

SftpError SftpChannel::ReadAvailable() {
    // The bytes read and not yet taken are m_buffer[m_consumed, m_filled); the buffer grows only when
    // what is left of it after moving them to its front has no room for a read.
    if (m_consumed > 0) {
        m_buffer.erase(0, m_consumed);
        m_filled -= m_consumed;
        m_consumed = 0;
    }
    if (m_buffer.size() - m_filled < kReadChunk)
        m_buffer.resize(std::max(2 * m_buffer.size(), m_filled + kReadChunk));
    ssize_t count = ::read(m_inputFd, m_buffer.data() + m_filled, m_buffer.size() - m_filled);
    int error = errno;
    if (count > 0)
        m_filled += static_cast<std::size_t>(count);
    if (count == 0) {
        m_ended = true;
        return {};
    }
    if (count < 0 && error != EAGAIN && error != EINTR)
        return SftpErrorFromNumber(error);
    return {};
}

SftpError SftpChannel::Wait(bool forWriting) {
    if (m_inputFd < 0)
        return ConnectionLost();
    // Once the input has ended only the output is waited for (a socket's one descriptor for POLLOUT).
    pollfd fds[2] = {{m_inputFd, static_cast<short>(m_ended ? 0 : POLLIN), 0}, {-1, 0, 0}};
    if (m_ended && m_outputFd != m_inputFd)
        fds[0].fd = -1;
    nfds_t count = 1;
    if (forWriting) {
        if (m_outputFd == m_inputFd) {
            fds[0].events |= POLLOUT;
        } else {
            fds[1] = {m_outputFd, POLLOUT, 0};
            count = 2;
        }
    }
    int timeout =
        m_timeout.count() < 0 ? -1 : static_cast<int>(std::min<long long>(m_timeout.count(), INT_MAX));
    int ready = ::poll(fds, count, timeout);
    if (ready < 0)
        return errno == EINTR ? SftpError{} : SftpErrorFromNumber(errno);
    if (ready == 0)
        return SftpErrorFromNumber(ETIMEDOUT);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        if (!m_ended)
            return ReadAvailable();
        if (!forWriting)
            return ConnectionLost();
    }
    return {};
}

SftpError SftpChannel::WriteAll(std::string_view head, std::string_view body) {
    while (!head.empty() || !body.empty()) {
        iovec parts[2] = {{const_cast<char*>(head.data()), head.size()},
                          {const_cast<char*>(body.data()), body.size()}};
        ssize_t written = head.empty() ? WriteWithoutSignal(m_outputFd, parts + 1, 1)
                                       : WriteWithoutSignal(m_outputFd, parts, 2);
        if (written > 0) {
            auto count = static_cast<std::size_t>(written);
            std::size_t fromHead = std::min(count, head.size());
            head.remove_prefix(fromHead);
            body.remove_prefix(count - fromHead);
            continue;
        }
        if (written < 0 && errno == EPIPE)
            return ConnectionLost();
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return SftpErrorFromNumber(errno);
        if (SftpError error = Wait(true); error.IsError())
            return error;
    }
    return {};
}

SftpError SftpChannel::Send(std::string_view body) {
    char length[4];
    auto size = static_cast<std::uint32_t>(body.size());
    for (int index = 0; index < 4; ++index)
        length[index] = static_cast<char>((size >> (24 - 8 * index)) & 0xff);
    // The length and the body in one write: a socket's buffer is filled by the count of writes as much as
    // by their bytes.
    return WriteAll(std::string_view(length, 4), body);
}

SftpError SftpChannel::ReadWithin(std::chrono::milliseconds wait) {
    if (m_inputFd < 0)
        return ConnectionLost();
    if (m_ended)
        return {};
    pollfd input{m_inputFd, POLLIN, 0};
    int ready = ::poll(&input, 1, static_cast<int>(std::clamp<long long>(wait.count(), 0, INT_MAX)));
    if (ready < 0)
        return errno == EINTR ? SftpError{} : SftpErrorFromNumber(errno);
    if (ready > 0)
        return ReadAvailable();
    return {};
}

bool SftpChannel::ReceiveReady() const {
    if (m_ended || m_inputFd < 0)
        return true;
    const std::size_t available = m_filled - m_consumed;
    if (available < 4)
        return false;
    const auto* head = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_consumed);
    const std::uint32_t length = (std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16) |
                                 (std::uint32_t{head[2]} << 8) | head[3];
    // A length Receive refuses is ready too: it breaks the stream at once.
    return length == 0 || available >= 4 + std::size_t{length};
}

SftpError SftpChannel::Receive(std::string& body, std::size_t maxLength) {
    for (;;) {
        std::size_t available = m_filled - m_consumed;
        if (available >= 4) {
            const auto* head = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_consumed);
            std::uint32_t length = (std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16) |
                                   (std::uint32_t{head[2]} << 8) | head[3];
            if (length == 0 || length > maxLength) {
                m_inputFd = -1;
                return SftpProtocolError();
            }
            if (available >= 4 + std::size_t{length}) {
                body.assign(m_buffer, m_consumed + 4, length);
                m_consumed += 4 + length;
                if (m_consumed == m_filled)
                    m_consumed = m_filled = 0;
                return {};
            }
        }
        if (m_ended)
            return ConnectionLost();
        if (SftpError error = Wait(false); error.IsError())
            return error;
    }
}
