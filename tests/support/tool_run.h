#pragma once

#include <string>

// What a command-line tool run by a test printed, and how it ended (the wait status).
struct ToolRun {
    int status;
    std::string output;
};

// text as one word of a shell command, in single quotes.
inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
