#pragma once

#include <cstddef>
#include <optional>

// Raises this process's limit of open files towards the system's hard limit (at most to 4,096). Desktop
// sessions often start programs with a soft limit of 1,024, which would halve the copies that the copy
// engine makes durable with one flush. The program uses poll, never select, so higher descriptors are
// safe.
void RaiseOpenFileLimit();

// How many more files this process can open now: the descriptor numbers below its soft limit that no
// open file holds (an inherited descriptor above the limit takes none of them). Nothing when that cannot
// be told, as without /proc.
std::optional<std::size_t> FreeFileHandles();
