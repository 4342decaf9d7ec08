#pragma once

#include <string>

// The askpass helper installed with the program, found from where the executable lies and never through
// PATH: quendril-askpass beside the executable (a build folder keeps it beside build/quendril), else in the
// program's folder of the install's libexec (/usr/libexec/quendril for /usr/bin/quendril). The absolute
// path of an executable regular file, or empty when neither place holds one.
std::string AskpassProgramBeside(const std::string& executablePath);

// The rule above for the running program.
std::string InstalledAskpassProgram();
