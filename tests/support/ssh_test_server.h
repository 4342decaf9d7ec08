#pragma once

#include "core/remote/child_process.h"
#include "core/remote/ssh_transport.h"
#include "tests/support/temporary_folder.h"

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A real sshd on 127.0.0.1 on a free port, with host and user keys made in a temporary folder, and a
// client configuration of its own (known hosts, identity, no agent) so that nothing of the user's ~/.ssh is
// read. Started by Start and stopped by its process id, with every process it started for a connection.
class SshTestServer {
public:
    SshTestServer() : m_folder("sshd") {}
    ~SshTestServer() { Stop(); }
    SshTestServer(const SshTestServer&) = delete;
    SshTestServer& operator=(const SshTestServer&) = delete;

    const std::string& Folder() const { return m_folder.Path(); }
    // A transport's settings for this server: its client configuration, the askpass helper given, and the
    // control sockets in runtimeFolder.
    SshSettings ClientSettings(const std::string& runtimeFolder, const std::string& askpassProgram) const {
        SshSettings settings;
        settings.configFile = ClientConfig();
        settings.askpassProgram = askpassProgram;
        settings.runtimeFolder = runtimeFolder;
        return settings;
    }
    std::string ClientConfig() const { return Folder() + "/ssh_config"; }
    std::string KnownHosts() const { return Folder() + "/known_hosts"; }
    std::string HostKey() const { return Folder() + "/host_key"; }
    int Port() const { return m_port; }
    std::string User() const { return ::getpwuid(::geteuid())->pw_name; }
    // The host as ssh names it in known_hosts.
    std::string KnownHostsName() const { return "[127.0.0.1]:" + std::to_string(m_port); }

    // Makes the keys (the user's with passphrase, when not empty) and starts sshd; false with the reason.
    bool Start(const std::string& passphrase, std::string& error) {
        ::mkdir("/run/sshd", 0755);
        if (!Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "host", "-f", HostKey()}, error) ||
            !Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", passphrase, "-C", "user", "-f",
                  Folder() + "/user_key"},
                 error))
            return false;
        Write(Folder() + "/authorized_keys", Read(Folder() + "/user_key.pub"));
        m_port = FreePort();
        Write(Folder() + "/sshd_config", "Port " + std::to_string(m_port) +
                                             "\nListenAddress 127.0.0.1\nHostKey " + HostKey() +
                                             "\nAuthorizedKeysFile " + Folder() +
                                             "/authorized_keys\nStrictModes no\nPidFile none\nUsePAM no\n"
                                             "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                                             "PermitRootLogin prohibit-password\n"
                                             "Subsystem sftp /usr/lib/openssh/sftp-server\n");
        Write(ClientConfig(), "Host *\n  UserKnownHostsFile " + KnownHosts() +
                                  "\n  GlobalKnownHostsFile /dev/null\n  IdentityFile " + Folder() +
                                  "/user_key\n  IdentitiesOnly yes\n  IdentityAgent none\n"
                                  "  StrictHostKeyChecking ask\n  UpdateHostKeys no\n  HashKnownHosts no\n"
                                  "  PasswordAuthentication no\n  KbdInteractiveAuthentication no\n"
                                  "  ConnectTimeout 10\n");
        Write(KnownHosts(), "");
        UniqueLog log(Folder() + "/sshd.log");
        const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        m_pid = SpawnChild(
            {"/usr/sbin/sshd", "-D", "-e", "-f", Folder() + "/sshd_config", "-o", "ListenAddress=127.0.0.1"},
            EnvironmentWith({}), {{nothing, 0}, {log.fd, 1}, {log.fd, 2}}, error);
        ::close(nothing);
        if (m_pid < 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                error = "sshd ended: " + Read(Folder() + "/sshd.log");
                return false;
            }
            if (Listening())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        error = "sshd does not listen: " + Read(Folder() + "/sshd.log");
        return false;
    }

    // Adds an alias of this server to the client's configuration, as a user's ~/.ssh/config would.
    void AddAlias(const std::string& alias) const {
        std::ofstream(ClientConfig(), std::ios::binary | std::ios::app)
            << "Host " << alias << "\n  HostName 127.0.0.1\n  Port " << m_port << "\n  User " << User()
            << "\n";
    }

    // Puts the server's own host key into the client's known hosts.
    void TrustHostKey() const { Write(KnownHosts(), KnownHostsName() + " " + Read(HostKey() + ".pub")); }

    // Kills sshd and every process it started, by their process ids, as a lost connection would.
    void Stop() {
        if (m_pid < 0)
            return;
        for (pid_t descendant : Descendants(m_pid))
            ::kill(descendant, SIGKILL);
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // Every process below pid, from the parent ids in /proc.
    static std::vector<pid_t> Descendants(pid_t pid) {
        std::vector<std::pair<pid_t, pid_t>> parents;
        if (DIR* proc = ::opendir("/proc")) {
            while (dirent* entry = ::readdir(proc)) {
                const pid_t child = std::atoi(entry->d_name);
                if (child <= 0)
                    continue;
                const std::string stat = Read("/proc/" + std::string(entry->d_name) + "/stat");
                const std::size_t close = stat.rfind(')');
                if (close == std::string::npos)
                    continue;
                std::istringstream fields(stat.substr(close + 2));
                char state = 0;
                pid_t parent = 0;
                fields >> state >> parent;
                parents.emplace_back(child, parent);
            }
            ::closedir(proc);
        }
        std::vector<pid_t> found{pid};
        for (std::size_t i = 0; i < found.size(); ++i)
            for (const auto& [child, parent] : parents)
                if (parent == found[i])
                    found.push_back(child);
        found.erase(found.begin());
        return found;
    }

private:
    struct UniqueLog {
        explicit UniqueLog(const std::string& path)
            : fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {}
        ~UniqueLog() { ::close(fd); }
        int fd;
    };

    bool Run(const std::vector<std::string>& argv, std::string& error) const {
        UniqueLog log(Folder() + "/keygen.log");
        const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const pid_t pid =
            SpawnChild(argv, EnvironmentWith({}), {{nothing, 0}, {log.fd, 1}, {log.fd, 2}}, error);
        ::close(nothing);
        if (pid < 0)
            return false;
        const int status = ReapChild(pid, std::chrono::seconds(20));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            error = argv.front() + " failed: " + Read(Folder() + "/keygen.log");
            return false;
        }
        return true;
    }

    static int FreePort() {
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(probe);
        return ntohs(address.sin_port);
    }

    bool Listening() const {
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(m_port));
        const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        return connected;
    }

    TemporaryFolder m_folder;
    int m_port = 0;
    pid_t m_pid = -1;
};
