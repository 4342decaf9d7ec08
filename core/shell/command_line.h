#pragma once

#include <string>

// What the program does with the command line that GTK has left of it (GTK takes its own options first):
// with no arguments it opens its window; --help and --version are answered on the terminal without a
// display; anything else is a usage error (status 2).
struct CommandLineAnswer {
    bool m_bStartWindow = true;
    int m_nExitStatus = 0;
    std::string m_strOutput; // for standard output
    std::string m_strError;  // for standard error
};

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv);

// The program's version, as the build sets it once for the program, its package and its metadata.
const char* ProgramVersion();
