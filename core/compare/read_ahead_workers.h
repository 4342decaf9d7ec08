#pragma once

#include <cstddef>
#include <cstdint>
#include <time.h>

// How many worker threads may read folders ahead of a comparison's walk. The walk keeps one core; while a
// listing keeps its thread on the processor (cpuShare near 1, a warm cache), one worker per other core is
// all that helps, and none on a single core. While listings wait for the disk or the network (cpuShare
// the part of a listing's time spent on the processor), as many more as keep the cores busy:
// (cores - 1) / cpuShare, at least one, at most kMaxReadAheadWorkers.
inline constexpr int kMaxReadAheadWorkers = 64;
int ReadAheadWorkerCount(int cores, double cpuShare);

// The workers a comparison starts with: a few, since beyond them the walk itself is what takes the time
// on a warm cache; more come when the walk is seen to wait for them.
inline constexpr int kFirstReadAheadWorkers = 4;

// The cores this process may run on.
int UsableCores();

// File handles this process may still open before it reaches its limit.
std::size_t SpareFileHandles();

// How many workers the file handles allow: each holds two while it lists a folder pair, and the walk keeps
// room for its own chains of open folders.
int WorkersForHandles(std::size_t spareHandles);

// A clock's reading in nanoseconds: CLOCK_MONOTONIC for the time a listing takes, CLOCK_THREAD_CPUTIME_ID
// for the processor time it used.
std::int64_t ClockNanoseconds(clockid_t clock);
