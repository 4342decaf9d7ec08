#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Reads this program through the accessibility bus as a screen reader would: a reader process of its own
// (the probe) asks the program's accessible objects over the bus while this process keeps handling its
// events, so that its toolkit can answer.
class AtspiReader {
public:
    AtspiReader();
    ~AtspiReader();
    AtspiReader(const AtspiReader&) = delete;
    AtspiReader& operator=(const AtspiReader&) = delete;

    // Whether the reader found the program on the bus.
    bool Ready() const { return m_bReady; }
    // The answer to one command of the probe ("tree", "cells", "events", "focus"), one line each.
    std::vector<std::string> Ask(const std::string& command);

private:
    // The next line from the probe, handling this program's events while waiting; false at the end or
    // when the time is up.
    bool ReadLine(std::string& line);

    pid_t m_pid = -1;
    int m_nToProbe = -1;
    int m_nFromProbe = -1;
    std::string m_buffer;
    bool m_bReady = false;
};

// The line of an answer that starts with prefix (after any indentation), or an empty text.
std::string FindLine(const std::vector<std::string>& lines, const std::string& prefix);
// The fields of a line, split at " | ".
std::vector<std::string> Fields(const std::string& line);
