#pragma once

#include <string>

// The running program's own executable, from /proc/self/exe (absolute); a program replaced on disk while it
// runs (a package upgrade) gives the path of the new copy. Empty when it cannot be read.
std::string ExecutablePath();
