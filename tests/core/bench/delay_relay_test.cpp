#include "core/remote/child_process.h"
#include "core/system/unique_fd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A one-connection echo server on 127.0.0.1: it sends back what it reads and passes the end on.
class EchoServer {
public:
    EchoServer() : m_listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address = Loopback(0);
        socklen_t size = sizeof address;
        ::bind(m_listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener.Get(), 1);
        ::getsockname(m_listener.Get(), reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            pollfd wait{m_listener.Get(), POLLIN, 0};
            if (::poll(&wait, 1, 20'000) != 1)
                return;
            UniqueFd connection(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            char buffer[65536];
            ssize_t got;
            while ((got = ::read(connection.Get(), buffer, sizeof buffer)) > 0)
                for (ssize_t put = 0; put < got;) {
                    const ssize_t n =
                        ::write(connection.Get(), buffer + put, static_cast<std::size_t>(got - put));
                    if (n <= 0)
                        return;
                    put += n;
                }
            ::shutdown(connection.Get(), SHUT_WR);
        });
    }
    ~EchoServer() { m_thread.join(); }
    int Port() const { return m_port; }

private:
    UniqueFd m_listener;
    int m_port = 0;
    std::thread m_thread;
};

// The relay started on the echo server's port, stopped by its process id.
class Relay {
public:
    Relay(const std::string& oneWayMs, int target, const std::string& lifetime = "60") {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        UniqueFd read(fds[0]), write(fds[1]);
        UniqueFd nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
        std::string error;
        m_pid = SpawnChild({QUENDRIL_DELAY_RELAY, "--lifetime", lifetime, oneWayMs, std::to_string(target)},
                           EnvironmentWith({}), {{nothing.Get(), 0}, {write.Get(), 1}, {nothing.Get(), 2}},
                           error);
        write.Reset();
        std::string line;
        char c;
        pollfd wait{read.Get(), POLLIN, 0};
        while (::poll(&wait, 1, 10'000) == 1 && ::read(read.Get(), &c, 1) == 1 && c != '\n')
            line += c;
        m_port = std::atoi(line.c_str());
    }
    ~Relay() { Stop(); }
    int Port() const { return m_port; }
    // Waits for the relay to end by itself, at most limit: its wait status, or -1 if it still runs.
    int WaitForEnd(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        int status = 0;
        while (Clock::now() < deadline) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
    int Stop() {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        const int status = ReapChild(m_pid, 10s);
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

UniqueFd Connect(int port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Loopback(port);
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        fd.Reset();
    const int one = 1;
    ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Each byte is held for the delay in each direction; a stream of many reads is not held once per read (it
// takes a round trip or so, not a delay for each of its reads), comes out whole and in order, and its end
// is passed on.
TEST(DelayRelay, HoldsEachDirectionForItsDelayKeepingThroughputAndTheEnd) {
    EchoServer echo;
    Relay relay("20", echo.Port());
    ASSERT_GT(relay.Port(), 0);
    UniqueFd connection = Connect(relay.Port());
    ASSERT_TRUE(connection.IsOpen());

    const auto start = Clock::now();
    ASSERT_EQ(::write(connection.Get(), "x", 1), 1);
    char back = 0;
    ASSERT_EQ(::read(connection.Get(), &back, 1), 1);
    const auto roundTrip = Clock::now() - start;
    EXPECT_EQ(back, 'x');
    EXPECT_GE(roundTrip, 40ms);
    EXPECT_LT(roundTrip, 400ms);

    std::string sent(16u << 20, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 7 + i / 65536);
    const auto streamStart = Clock::now();
    std::thread writer([&] {
        for (std::size_t put = 0; put < sent.size();) {
            const ssize_t n =
                ::write(connection.Get(), sent.data() + put, std::min<std::size_t>(65536, sent.size() - put));
            if (n <= 0)
                break;
            put += static_cast<std::size_t>(n);
        }
        ::shutdown(connection.Get(), SHUT_WR);
    });
    std::string received;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(connection.Get(), buffer, sizeof buffer)) > 0)
        received.append(buffer, static_cast<std::size_t>(got));
    writer.join();
    const auto streamTime = Clock::now() - streamStart;
    EXPECT_EQ(got, 0) << "the end of the stream did not come through";
    EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes, or not the same";
    // 16 MiB each way: held 20 ms once per read of even 256 KiB, they would take over 2.5 s.
    EXPECT_LT(streamTime, 1500ms);

    const int status = relay.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(DelayRelay, EndsAfterItsLifetime) {
    EchoServer echo;
    Relay relay("0", echo.Port(), "1");
    ASSERT_GT(relay.Port(), 0);
    const auto start = Clock::now();
    const int status = relay.WaitForEnd(10s);
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_LT(Clock::now() - start, 5s);
    UniqueFd unblock = Connect(echo.Port()); // lets the echo server's thread end
}

} // namespace
