#include "core/system/termination_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Lock-free atomics are what a signal handler may touch besides async-signal-safe calls.
std::atomic<int> s_signal{0};
std::atomic<bool> s_installed{false};
int s_notice[2] = {-1, -1};

static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteTerminationSignal(int signal) {
    const int savedErrno = errno;
    int none = 0;
    if (s_signal.compare_exchange_strong(none, signal) && s_notice[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = ::write(s_notice[1], &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

bool InstallTerminationSignals(bool restartCalls) {
    if (s_installed.exchange(true))
        return s_notice[0] >= 0;
    const bool noticed = ::pipe2(s_notice, O_CLOEXEC | O_NONBLOCK) == 0;
    if (!noticed)
        s_notice[0] = s_notice[1] = -1;
    struct sigaction action {};
    action.sa_handler = NoteTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = restartCalls ? SA_RESTART : 0;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal the program was started with ignored (nohup, a background job) stays ignored.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
    return noticed;
}

bool TerminationRequested() {
    return s_signal.load(std::memory_order_relaxed) != 0;
}

int TerminationSignal() {
    return s_signal.load(std::memory_order_relaxed);
}

int TerminationNoticeFd() {
    return s_notice[0];
}

int TerminationExitStatus() {
    return 128 + TerminationSignal();
}
