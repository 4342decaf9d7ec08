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

// How many workers the file handles allow: each holds two while it lists a folder pair, and the walk keeps
// room for its own chains of open folders.
int WorkersForHandles(std::size_t spareHandles);

// When a comparison starts more workers: every 64 pairs the walk asks for, after the first 128 (the start
// is always slow), when the listings spend much of their time off the processor, waiting for the disk or
// the network, and the walk spent more than a quarter of the time waiting for them or making them itself:
// then as many as the listings' share of the processor says can help (ReadAheadWorkerCount). On a warm
// cache more workers would only crowd. One thread at a time: the caller holds the read-ahead's lock.
class WorkerCountRule {
public:
    explicit WorkerCountRule(int cores) : m_nCores(cores) {}

    // The walk asks for one more pair: the workers to start now, beside the running ones, at most
    // maxWorkers in all.
    int PairAsked(int running, int maxWorkers);
    // A listing made, by a worker or by the walk: how long it took and how much of that on the processor.
    void NoteListing(std::int64_t wallNs, std::int64_t cpuNs);
    // Time the walk waited for listings, or made them itself.
    void NoteWalkWait(std::int64_t ns) { m_nWalkWaitNs += ns; }

private:
    const int m_nCores;
    std::int64_t m_nWallNs = 0, m_nCpuNs = 0;
    int m_nMeasured = 0;
    int m_nPairs = 0;                // pairs the walk asked for
    std::int64_t m_nWindowStart = 0; // when the last 64 of them began
    std::int64_t m_nWalkWaitNs = 0;  // the time the walk waited for listings since, or made them itself
    double m_cpuShare = 1.0;
};

// A clock's reading in nanoseconds: CLOCK_MONOTONIC for the time a listing takes, CLOCK_THREAD_CPUTIME_ID
// for the processor time it used.
std::int64_t ClockNanoseconds(clockid_t clock);
// The clock by which a listing's age and the walk's pauses are told, in nanoseconds: coarse (a few
// milliseconds), and cheap enough to read at every pump.
inline std::int64_t ListingClock() {
    return ClockNanoseconds(CLOCK_MONOTONIC_COARSE);
}
