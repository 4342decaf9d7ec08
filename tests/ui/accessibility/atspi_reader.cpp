#include "tests/ui/accessibility/atspi_reader.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>

extern char** environ;

namespace {

constexpr auto kAnswerLimit = std::chrono::seconds(20);

} // namespace

AtspiReader::AtspiReader() {
    int toProbe[2], fromProbe[2];
    if (pipe(toProbe) != 0 || pipe(fromProbe) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toProbe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromProbe[1], 1);
    posix_spawn_file_actions_addclose(&actions, toProbe[1]);
    posix_spawn_file_actions_addclose(&actions, fromProbe[0]);
    std::string pid = std::to_string(getpid());
    char* arguments[] = {const_cast<char*>(QUENDRIL_ATSPI_PROBE), pid.data(), nullptr};
    if (posix_spawn(&m_pid, QUENDRIL_ATSPI_PROBE, &actions, nullptr, arguments, environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toProbe[0]);
    close(fromProbe[1]);
    m_nToProbe = toProbe[1];
    m_nFromProbe = fromProbe[0];
    fcntl(m_nFromProbe, F_SETFL, fcntl(m_nFromProbe, F_GETFL) | O_NONBLOCK);
    std::string line;
    m_bReady = m_pid > 0 && ReadLine(line) && line == "ready";
    // The program learns of the reader's listeners through the bus; give it the moment that takes.
    if (m_bReady)
        Ask("events");
}

AtspiReader::~AtspiReader() {
    if (m_nToProbe >= 0)
        close(m_nToProbe);
    if (m_pid > 0) {
        // The probe ends when its input closes; answer its last questions meanwhile.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            wxTheApp->Yield(true);
            usleep(2000);
        }
    }
    if (m_nFromProbe >= 0)
        close(m_nFromProbe);
}

bool AtspiReader::ReadLine(std::string& line) {
    auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
    for (;;) {
        if (auto end = m_buffer.find('\n'); end != std::string::npos) {
            line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The probe's questions reach this program's toolkit through its event loop.
        wxTheApp->Yield(true);
        pollfd ready{m_nFromProbe, POLLIN, 0};
        if (poll(&ready, 1, 2) > 0) {
            char chunk[4096];
            ssize_t got = read(m_nFromProbe, chunk, sizeof chunk);
            if (got == 0)
                return false;
            if (got > 0)
                m_buffer.append(chunk, static_cast<size_t>(got));
        }
    }
}

std::vector<std::string> AtspiReader::Ask(const std::string& command) {
    std::vector<std::string> lines;
    if (m_pid <= 0)
        return lines;
    std::string request = command + "\n";
    if (write(m_nToProbe, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
        return lines;
    std::string line;
    while (ReadLine(line) && line != "end")
        lines.push_back(line);
    return lines;
}

std::string FindLine(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines) {
        size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0)
            return line.substr(start);
    }
    return {};
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t bar = line.find(" | ", start);
        fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 3;
    }
}
