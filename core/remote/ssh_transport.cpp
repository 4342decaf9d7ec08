#include "core/remote/ssh_transport.h"

#include "core/remote/askpass_program.h"
#include "core/remote/askpass_protocol.h"
#include "core/remote/child_process.h"
#include "core/remote/private_runtime_folder.h"
#include "core/system/translation.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// How long a control master is given to exit when the program ends.
constexpr std::chrono::seconds kExitWait{5};

struct Pipe {
    UniqueFd read;
    UniqueFd write;
    bool Open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read.Reset(fds[0]);
        write.Reset(fds[1]);
        return true;
    }
};

RemoteFolder DestinationOf(const RemoteFolder& folder) {
    RemoteFolder destination;
    destination.user = folder.user;
    destination.host = folder.host;
    destination.port = folder.port;
    return destination;
}

// A write to a channel whose ssh has ended fails with EPIPE instead of ending the program by SIGPIPE. A
// handler the program set itself is left alone; the children start with every signal at its default.
void IgnoreBrokenPipes() {
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGPIPE, SIG_IGN);
}

} // namespace

SshTransport::SshTransport(SshSettings settings, AskpassHost* askpass) : m_settings(std::move(settings)) {
    IgnoreBrokenPipes();
    if (m_settings.runtimeFolder.empty())
        m_settings.runtimeFolder = PrivateRuntimeFolder(m_folderError);
    else
        IsPrivateFolder(m_settings.runtimeFolder, m_folderError);
    if (askpass && m_settings.askpassProgram.empty()) {
        m_settings.askpassProgram = InstalledAskpassProgram();
        // Without its helper ssh could ask nothing, and a login that needs an answer would fail with a text
        // that does not say why.
        if (m_settings.askpassProgram.empty())
            m_askpassError = Translate("ssh's questions cannot be asked: the program's helper "
                                       "quendril-askpass is not installed beside it.");
    }
    if (askpass && m_folderError.empty() && m_askpassError.empty())
        m_askpass = std::make_unique<AskpassServer>(*askpass, m_settings.runtimeFolder);
}

SshTransport::~SshTransport() {
    Shutdown();
}

std::vector<std::string> SshTransport::CommonArguments(const RemoteFolder& destination) const {
    std::vector<std::string> arguments{m_settings.sshProgram};
    if (!m_settings.configFile.empty())
        arguments.insert(arguments.end(), {"-F", m_settings.configFile});
    for (const std::string& option : m_settings.options)
        arguments.insert(arguments.end(), {"-o", option});
    arguments.insert(arguments.end(),
                     {"-o", "ControlMaster=auto", "-o", "ControlPath=" + m_settings.runtimeFolder + "/ssh-%C",
                      "-o", "ControlPersist=60", "-o", "ServerAliveInterval=15", "-o", "BatchMode=no"});
    if (destination.port != 0)
        arguments.insert(arguments.end(), {"-p", std::to_string(destination.port)});
    if (!destination.user.empty())
        arguments.insert(arguments.end(), {"-l", destination.user});
    return arguments;
}

std::vector<std::string> SshTransport::ChannelArguments(const RemoteFolder& destination,
                                                        const std::string& subsystem) const {
    std::vector<std::string> arguments = CommonArguments(destination);
    arguments.insert(arguments.end(), {"-s", "--", destination.host, subsystem});
    return arguments;
}

std::vector<std::string> SshTransport::Environment() const {
    std::vector<std::pair<std::string, std::string>> changes = m_settings.environment;
    if (m_askpass && m_askpass->IsListening()) {
        changes.emplace_back("SSH_ASKPASS", m_settings.askpassProgram);
        changes.emplace_back("SSH_ASKPASS_REQUIRE", "force");
        changes.emplace_back(kAskpassSocketVariable, m_askpass->SocketPath());
    } else {
        changes.emplace_back("SSH_ASKPASS_REQUIRE", "never");
    }
    return EnvironmentWith(changes);
}

SshChannelOpen SshTransport::OpenChannel(const RemoteFolder& destination, const std::string& subsystem) {
    SshChannelOpen open;
    if (!m_folderError.empty() || !m_askpassError.empty()) {
        open.error = m_folderError.empty() ? m_askpassError : m_folderError;
        return open;
    }
    if (m_askpass && !m_askpass->IsListening()) {
        open.error = m_askpass->Error();
        return open;
    }
    Pipe toServer, fromServer, errors;
    if (!toServer.Open() || !fromServer.Open() || !errors.Open()) {
        open.error = FormatText(Translate("ssh cannot be started: %s"), std::strerror(errno));
        return open;
    }
    std::string error;
    const pid_t pid =
        SpawnChild(ChannelArguments(destination, subsystem), Environment(),
                   {{toServer.read.Get(), 0}, {fromServer.write.Get(), 1}, {errors.write.Get(), 2}}, error);
    if (pid < 0) {
        open.error = FormatText(Translate("ssh cannot be started: %s"), error.c_str());
        return open;
    }
    {
        std::lock_guard lock(m_mutex);
        const RemoteFolder used = DestinationOf(destination);
        if (std::find(m_destinations.begin(), m_destinations.end(), used) == m_destinations.end())
            m_destinations.push_back(used);
    }
    open.channel = std::make_unique<SshChannel>(pid, HostText(destination), std::move(toServer.write),
                                                std::move(fromServer.read), std::move(errors.read));
    return open;
}

void SshTransport::Shutdown() {
    std::vector<RemoteFolder> destinations;
    {
        std::lock_guard lock(m_mutex);
        destinations.swap(m_destinations);
    }
    for (const RemoteFolder& destination : destinations) {
        std::vector<std::string> arguments = CommonArguments(destination);
        arguments.insert(arguments.end(), {"-O", "exit", "--", destination.host});
        UniqueFd nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
        std::string error;
        const pid_t pid = SpawnChild(arguments, Environment(),
                                     {{nothing.Get(), 0}, {nothing.Get(), 1}, {nothing.Get(), 2}}, error);
        if (pid > 0)
            ReapChild(pid, kExitWait);
    }
}
