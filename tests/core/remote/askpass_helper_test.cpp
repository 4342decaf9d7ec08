#include "core/remote/askpass_protocol.h"
#include "core/remote/askpass_server.h"
#include "core/remote/child_process.h"

#include "tests/support/temporary_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class CountingAskpass : public AskpassHost {
public:
    bool ConfirmHostKey(const std::string&) override {
        std::lock_guard lock(m_mutex);
        ++m_asked;
        return true;
    }
    bool AskSecret(const std::string& prompt, SecretText& answer) override {
        std::lock_guard lock(m_mutex);
        ++m_asked;
        if (prompt.find("cancel") != std::string::npos)
            return false;
        std::string text = "s\xC3\xA9same";
        answer.Assign(text);
        return true;
    }
    int Asked() const {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }

private:
    mutable std::mutex m_mutex;
    int m_asked = 0;
};

struct HelperRun {
    int exitStatus = -1;
    std::string output;
};

// Runs the helper as ssh would, with the prompt as its argument, and takes what it prints.
HelperRun RunHelper(const std::string& prompt, const std::string& socketPath) {
    int out[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    std::string error;
    const pid_t pid =
        SpawnChild({QUENDRIL_ASKPASS_TOOL, prompt}, EnvironmentWith({{kAskpassSocketVariable, socketPath}}),
                   {{nothing, 0}, {out[1], 1}, {nothing, 2}}, error);
    ::close(out[1]);
    ::close(nothing);
    HelperRun run;
    char buffer[256];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    const int status = ReapChild(pid, std::chrono::seconds(10));
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(AskpassHelper, PrintsTheProgramsAnswerAndRefusesASocketOthersCouldReach) {
    TemporaryFolder folder("askpass");
    CountingAskpass host;
    AskpassServer server(host, folder.Path());
    ASSERT_TRUE(server.IsListening()) << server.Error();
    const struct {
        const char* prompt;
        int exitStatus;
        const char* output;
    } cases[] = {
        {"Enter passphrase for key '/k': ", 0, "s\xC3\xA9same\n"},
        {"Are you sure you want to continue connecting (yes/no/[fingerprint])? ", 0, "yes\n"},
        {"cancel this one: ", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        const HelperRun run = RunHelper(c.prompt, server.SocketPath());
        EXPECT_EQ(run.exitStatus, c.exitStatus);
        EXPECT_EQ(run.output, c.output);
    }
    EXPECT_EQ(host.Asked(), 3);

    EXPECT_EQ(RunHelper("Password: ", "").exitStatus, 1);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    const HelperRun open = RunHelper("Password: ", server.SocketPath());
    EXPECT_EQ(open.exitStatus, 1);
    EXPECT_EQ(open.output, "");
    EXPECT_EQ(host.Asked(), 3) << "asked through a socket in a folder others may enter";
}

} // namespace
