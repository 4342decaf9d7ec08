#include "core/compare/read_ahead_workers.h"

#include "core/compare/read_ahead_spent.h"
#include "core/system/folder_chain.h"

#include <algorithm>
#include <cmath>
#include <sched.h>

int ReadAheadWorkerCount(int cores, double cpuShare) {
    cpuShare = std::clamp(cpuShare, 1.0 / kMaxReadAheadWorkers, 1.0);
    if (cores <= 1 && cpuShare >= 0.5)
        return 0;
    const double busy = std::max(cores - 1, 1);
    return static_cast<int>(std::min<double>(kMaxReadAheadWorkers, std::ceil(busy / cpuShare - 1e-9)));
}

int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

int WorkersForHandles(std::size_t spareHandles) {
    // Both sides' chains at their full budget, the handles of folders left that wait to be closed, and
    // some left for everything else the program opens.
    const std::size_t reserved = 2 * FolderChain::kDefaultBudget + 3 * SpentItems::kHandlesClosedLater + 64;
    if (spareHandles <= reserved)
        return 0;
    return static_cast<int>(std::min<std::size_t>(kMaxReadAheadWorkers, (spareHandles - reserved) / 2));
}

namespace {

// Listings that spend less of their time on the processor than this wait for the disk enough that more
// workers can help, once the walk is seen to wait for them.
constexpr double kMoreWorkersBelowShare = 0.65;

} // namespace

int WorkerCountRule::PairAsked(int running, int maxWorkers) {
    if (++m_nPairs % 64 != 0)
        return 0;
    const std::int64_t now = ClockNanoseconds(CLOCK_MONOTONIC);
    const int wanted = std::min(maxWorkers, ReadAheadWorkerCount(m_nCores, m_cpuShare));
    const bool more = m_nPairs > 128 && m_nMeasured >= 32 && m_cpuShare < kMoreWorkersBelowShare &&
                      4 * m_nWalkWaitNs > now - m_nWindowStart && wanted > running;
    m_nWalkWaitNs = 0;
    m_nWindowStart = now;
    return more ? std::min(wanted - running, std::max(1, running / 2)) : 0;
}

void WorkerCountRule::NoteListing(std::int64_t wallNs, std::int64_t cpuNs) {
    m_nWallNs += wallNs;
    m_nCpuNs += cpuNs;
    if (++m_nMeasured % 64 == 0 && m_nWallNs > 0) {
        m_cpuShare = static_cast<double>(m_nCpuNs) / static_cast<double>(m_nWallNs);
        // Recent listings count most.
        m_nWallNs /= 2;
        m_nCpuNs /= 2;
    }
}

std::int64_t ClockNanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
