#include "ui/shell/toolkit_options.h"

#include <cstdint>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In the child: GTK parses a copy of the command line and the answer goes to fd, the display flag as one
// byte, then the index of each argument left.
[[noreturn]] void ParseInChild(int argc, char** argv, int fd) {
    std::vector<char*> copy(argv, argv + argc + 1);
    int count = argc;
    char** arguments = copy.data();
    gtk_disable_setlocale();
    gtk_parse_args(&count, &arguments);
    const char* display = gdk_get_display_arg_name();
    std::vector<std::int32_t> answer = {display && *display ? 1 : 0};
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < argc; ++j)
            if (arguments[i] == argv[j])
                answer.push_back(j);
    const char* bytes = reinterpret_cast<const char*>(answer.data());
    std::size_t size = answer.size() * sizeof answer[0];
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0)
            ::_exit(1);
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    ::_exit(0);
}

} // namespace

ToolkitOptions FindToolkitOptions(int argc, char** argv) {
    ToolkitOptions options;
    options.left.assign(argv, argv + argc);
    options.left.push_back(nullptr);
    int fds[2];
    if (argc <= 1 || ::pipe2(fds, O_CLOEXEC) != 0)
        return options;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ParseInChild(argc, argv, fds[1]);
    }
    ::close(fds[1]);
    std::vector<std::int32_t> answer;
    std::int32_t value;
    std::size_t have = 0;
    for (;;) {
        const ssize_t got = ::read(fds[0], reinterpret_cast<char*>(&value) + have, sizeof value - have);
        if (got <= 0)
            break;
        have += static_cast<std::size_t>(got);
        if (have == sizeof value) {
            answer.push_back(value);
            have = 0;
        }
    }
    ::close(fds[0]);
    int status = 0;
    const bool answered = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                          WEXITSTATUS(status) == 0 && !answer.empty() &&
                          answer.size() <= std::size_t(argc) + 1;
    if (!answered)
        return options;
    options.namesDisplay = answer[0] != 0;
    options.left.clear();
    for (std::size_t i = 1; i < answer.size(); ++i)
        if (answer[i] >= 0 && answer[i] < argc)
            options.left.push_back(argv[answer[i]]);
    if (options.left.empty())
        options.left.push_back(argv[0]);
    options.left.push_back(nullptr);
    return options;
}
