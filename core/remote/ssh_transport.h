#pragma once

#include "core/remote/askpass_server.h"
#include "core/remote/remote_folder_text.h"
#include "core/remote/ssh_channel.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// How ssh is started.
struct SshSettings {
    std::string sshProgram = "ssh";
    // ssh's configuration file (-F); empty for the user's own.
    std::string configFile;
    // More "-o" options, put before the program's own.
    std::vector<std::string> options;
    // The helper ssh runs to ask a question (SSH_ASKPASS); empty for the one installed with the program
    // (InstalledAskpassProgram).
    std::string askpassProgram;
    // More variables for ssh's environment.
    std::vector<std::pair<std::string, std::string>> environment;
    // The private folder of the control sockets and the askpass socket; empty for PrivateRuntimeFolder().
    std::string runtimeFolder;
};

// A channel being opened: the channel, or the reason it could not be started as a shown text.
struct SshChannelOpen {
    std::unique_ptr<SshChannel> channel;
    std::string error;
};

// The system's ssh as the transport to SSH servers: one control master per destination, shared by the
// channels, each channel one `ssh ... -s -- host subsystem` started without a shell and without a
// terminal. ssh's questions go to the askpass host through the program's own helper. The masters are told
// to exit when the transport goes away. A write to a channel whose ssh has ended fails with EPIPE: the
// transport has the process ignore SIGPIPE unless it handles it already.
class SshTransport {
public:
    // askpass may be null: ssh then asks nothing and fails where it would have to.
    SshTransport(SshSettings settings, AskpassHost* askpass);
    ~SshTransport();
    SshTransport(const SshTransport&) = delete;
    SshTransport& operator=(const SshTransport&) = delete;

    // Starts ssh for a channel; questions and failures come later, while the caller talks to it. The control
    // master listens only once the first channel to a destination has logged in: open more channels after
    // the server's first answer on it, else each of them logs in (and asks) on its own.
    SshChannelOpen OpenChannel(const RemoteFolder& destination, const std::string& subsystem = "sftp");

    // ssh's arguments for a channel to destination, the program's name first.
    std::vector<std::string> ChannelArguments(const RemoteFolder& destination,
                                              const std::string& subsystem) const;
    // Tells the control masters of every destination used to exit; waits a bounded time for each.
    void Shutdown();

private:
    std::vector<std::string> CommonArguments(const RemoteFolder& destination) const;
    std::vector<std::string> Environment() const;

    SshSettings m_settings;
    std::string m_folderError;
    std::string m_askpassError;
    std::unique_ptr<AskpassServer> m_askpass;
    std::mutex m_mutex;
    std::vector<RemoteFolder> m_destinations;
};
