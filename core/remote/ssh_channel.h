#pragma once

#include "core/system/unique_fd.h"

#include <chrono>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

// How a channel ended: ssh's exit status (-1 when a signal ended it), what ssh wrote to its standard
// error, and the shown text for it (empty after a clean end).
struct SshChannelEnd {
    int exitStatus = 0;
    std::string sshText;
    std::string message;
};

// One running `ssh ... -s host subsystem`: the caller writes to the server through WriteFd and reads its
// answers from ReadFd (both pipes, closed on exec); ssh's standard error is kept for the message of its end.
class SshChannel {
public:
    SshChannel(pid_t pid, std::string hostText, UniqueFd toServer, UniqueFd fromServer, UniqueFd errors);
    ~SshChannel();
    SshChannel(const SshChannel&) = delete;
    SshChannel& operator=(const SshChannel&) = delete;

    int WriteFd() const { return m_toServer.Get(); }
    int ReadFd() const { return m_fromServer.Get(); }
    // Hands a descriptor over to the caller, who closes it.
    UniqueFd TakeWriteFd() { return std::move(m_toServer); }
    UniqueFd TakeReadFd() { return std::move(m_fromServer); }
    pid_t Pid() const { return m_pid; }

    // What ssh has written to its standard error so far.
    std::string SshText() const;
    // Closes the channel's own descriptors (the server sees the end of its input), waits for ssh to end (at
    // most timeout, then stops it) and says how it ended. Called once; the destructor calls it if needed.
    SshChannelEnd Close(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    void ReadErrors(int fd, int stopFd);

    pid_t m_pid;
    std::string m_hostText;
    UniqueFd m_toServer;
    UniqueFd m_fromServer;
    UniqueFd m_stopRead;
    UniqueFd m_stopWrite;
    mutable std::mutex m_mutex;
    std::string m_errors;
    std::thread m_errorReader;
    bool m_closed = false;
};
