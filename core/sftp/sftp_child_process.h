#pragma once

#include "core/sftp/sftp_error.h"
#include "core/system/unique_fd.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A program that speaks the protocol on its standard input and output (a local sftp-server, or ssh with
// its sftp subsystem), started without a shell on one end of a socket pair; its standard error stays the
// caller's. It is killed and reaped, by its process id, when the object goes away.
class SftpChildProcess {
public:
    SftpChildProcess() = default;
    ~SftpChildProcess() { Kill(); }
    SftpChildProcess(SftpChildProcess&& other) noexcept;
    SftpChildProcess& operator=(SftpChildProcess&& other) noexcept;
    SftpChildProcess(const SftpChildProcess&) = delete;
    SftpChildProcess& operator=(const SftpChildProcess&) = delete;

    // Starts arguments[0] (an absolute path) with the arguments.
    SftpError Start(const std::vector<std::string>& arguments);

    // This side of the socket pair, for a channel; the descriptor is given up.
    UniqueFd TakeChannel() { return std::move(m_channel); }
    pid_t Pid() const { return m_pid; }

    // Sends SIGKILL and waits for the process to end.
    void Kill();

private:
    pid_t m_pid = -1;
    UniqueFd m_channel;
};
