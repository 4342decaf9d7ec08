// A TCP relay on loopback that holds every byte for a set time in each direction, for timing the remote
// folders over a link with a round trip: it listens on 127.0.0.1 on a free port, prints that port, and
// forwards each connection to 127.0.0.1:TARGET. What it reads is queued with the time it is due and written
// once that time has come, so the delay adds latency without cutting throughput (nothing sleeps per read).
// It ends after its lifetime, or on SIGTERM, SIGINT or SIGHUP.
//
// Usage: quendril-delay-relay [--lifetime SECONDS] ONE_WAY_DELAY_MS TARGET_PORT

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What one direction may hold before it stops reading: above the bytes a fast link carries in the longest
// delay used, so the queue never limits throughput.
constexpr std::size_t kQueueLimit = 256u << 20;
constexpr std::size_t kReadSize = 256u << 10;

volatile std::sig_atomic_t g_stop = 0;

void Stop(int) {
    g_stop = 1;
}

struct Chunk {
    Clock::time_point due;
    std::vector<char> bytes; // empty: the end of the stream
    std::size_t written = 0;
};

// One direction of a connection: read from `from`, held, written to `to`.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Chunk> queue;
    std::size_t queued = 0;
    bool readDone = false;  // the end of the stream or an error was read
    bool writeDone = false; // the end was passed on
};

struct Connection {
    int client = -1;
    int server = -1;
    Direction up;   // client to server
    Direction down; // server to client
    bool failed = false;

    ~Connection() {
        ::close(client);
        ::close(server);
    }
    bool Finished() const { return failed || (up.writeDone && down.writeDone); }
};

void SetOptions(int fd) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// Reads what is there into the queue, due after delay. False on an error.
bool ReadInto(Direction& direction, Clock::duration delay) {
    static char buffer[kReadSize];
    while (direction.queued < kQueueLimit) {
        const ssize_t got = ::read(direction.from, buffer, sizeof buffer);
        if (got < 0)
            return errno == EAGAIN || errno == EINTR;
        std::vector<char> bytes(buffer, buffer + got);
        direction.queued += bytes.size();
        const bool end = got == 0;
        direction.queue.push_back({Clock::now() + delay, std::move(bytes), 0});
        if (end) {
            direction.readDone = true;
            return true;
        }
    }
    return true;
}

// Writes every chunk that is due. False on an error.
bool WriteDue(Direction& direction, Clock::time_point now) {
    while (!direction.queue.empty() && direction.queue.front().due <= now) {
        Chunk& chunk = direction.queue.front();
        if (chunk.bytes.empty()) {
            ::shutdown(direction.to, SHUT_WR);
            direction.writeDone = true;
            direction.queue.pop_front();
            return true;
        }
        const ssize_t put =
            ::write(direction.to, chunk.bytes.data() + chunk.written, chunk.bytes.size() - chunk.written);
        if (put < 0)
            return errno == EAGAIN || errno == EINTR;
        chunk.written += static_cast<std::size_t>(put);
        if (chunk.written < chunk.bytes.size())
            return true;
        direction.queued -= chunk.bytes.size();
        direction.queue.pop_front();
    }
    return true;
}

bool WantsWrite(const Direction& direction, Clock::time_point now) {
    return !direction.queue.empty() && direction.queue.front().due <= now &&
           !direction.queue.front().bytes.empty();
}

int Usage() {
    std::fprintf(stderr, "usage: quendril-delay-relay [--lifetime SECONDS] ONE_WAY_DELAY_MS TARGET_PORT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int lifetimeSeconds = 3600;
    int next = 1;
    if (argc > 2 && std::strcmp(argv[1], "--lifetime") == 0) {
        lifetimeSeconds = std::atoi(argv[2]);
        next = 3;
    }
    if (argc - next != 2)
        return Usage();
    const double delayMs = std::atof(argv[next]);
    const int target = std::atoi(argv[next + 1]);
    if (delayMs < 0 || target < 1 || target > 65535 || lifetimeSeconds < 1)
        return Usage();
    const auto delay =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(delayMs));
    const auto end = Clock::now() + std::chrono::seconds(lifetimeSeconds);

    struct sigaction action {};
    action.sa_handler = Stop;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // Wake when a chunk is due, not up to the default 50 us later.
    ::prctl(PR_SET_TIMERSLACK, 1UL);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 64) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::fprintf(stderr, "quendril-delay-relay: cannot listen: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<pollfd> waits;
    while (!g_stop && Clock::now() < end) {
        const Clock::time_point now = Clock::now();
        Clock::time_point wake = std::min(end, now + std::chrono::seconds(1));
        waits.assign(1, pollfd{listener, POLLIN, 0});
        for (const auto& connection : connections) {
            for (Direction* direction : {&connection->up, &connection->down}) {
                const short readEvents = !direction->readDone && direction->queued < kQueueLimit ? POLLIN : 0;
                const short writeEvents = WantsWrite(*direction, now) ? POLLOUT : 0;
                // A descriptor with nothing to wait for is left out (-1), so a hung-up peer does not wake
                // the loop before its bytes are due.
                waits.push_back({readEvents ? direction->from : -1, readEvents, 0});
                waits.push_back({writeEvents ? direction->to : -1, writeEvents, 0});
                if (!direction->queue.empty() && direction->queue.front().due > now)
                    wake = std::min(wake, direction->queue.front().due);
            }
        }
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now);
        const timespec timeout{static_cast<time_t>(wait.count() / 1'000'000'000),
                               static_cast<long>(wait.count() % 1'000'000'000)};
        if (::ppoll(waits.data(), waits.size(), &timeout, nullptr) < 0 && errno != EINTR)
            break;

        if (waits[0].revents & POLLIN) {
            for (;;) {
                const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (client < 0)
                    break;
                const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in to = Loopback(target);
                if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
                    std::fprintf(stderr, "quendril-delay-relay: cannot reach port %d: %s\n", target,
                                 std::strerror(errno));
                    ::close(server);
                    ::close(client);
                    continue;
                }
                SetOptions(client);
                SetOptions(server);
                auto connection = std::make_unique<Connection>();
                connection->client = client;
                connection->server = server;
                connection->up.from = connection->down.to = client;
                connection->up.to = connection->down.from = server;
                connections.push_back(std::move(connection));
            }
        }
        // Every connection reads what is there and writes what is due, whatever poll said: a descriptor
        // that is not ready answers EAGAIN.
        const Clock::time_point after = Clock::now();
        for (const auto& connection : connections)
            for (Direction* direction : {&connection->up, &connection->down}) {
                if (!direction->readDone && !ReadInto(*direction, delay))
                    connection->failed = true;
                if (!WriteDue(*direction, after))
                    connection->failed = true;
            }
        std::erase_if(connections, [](const auto& connection) { return connection->Finished(); });
    }
    ::close(listener);
    return 0;
}
