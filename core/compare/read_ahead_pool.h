#pragma once

#include "core/compare/read_ahead_spent.h"
#include "core/compare/read_ahead_workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NameOrder;
struct ReadAheadNode;

// What the read-ahead's workers do.
class ReadAheadJob {
public:
    // The next pair to list, with the lock held; nullptr when there is none for now.
    virtual ReadAheadNode* TakeNext() = 0;
    // Lists the pair, without the lock.
    virtual void List(ReadAheadNode& node, const NameOrder& order) = 0;

protected:
    ~ReadAheadJob() = default;
};

// The read-ahead's worker threads and the lock they share with the walk: starting them, more of them as
// the worker-count rule says, waking them for work and the walk for its listing, and stopping them. Each
// worker has its own name order; between two listings it frees and closes what the walk handed over.
// Memory running out in a worker (an exception from the job) ends the read-ahead for the walk.
class ReadAheadPool {
public:
    // The ICU locale of the workers' name order, and the most workers that may run.
    ReadAheadPool(ReadAheadJob& job, const std::string& collationLocale, int maxWorkers);
    ~ReadAheadPool() { Stop(); }
    ReadAheadPool(const ReadAheadPool&) = delete;
    ReadAheadPool& operator=(const ReadAheadPool&) = delete;

    // Holds the lock. The wake-ups asked for inside are sent once the lock is let go, so that a thread
    // woken does not at once wait for the lock, nor the waker's time under the lock grow by a system call.
    class Section {
    public:
        explicit Section(ReadAheadPool& pool) : m_pool(pool), m_lock(pool.m_mutex) {}
        ~Section();
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;

    private:
        ReadAheadPool& m_pool;
        std::unique_lock<std::mutex> m_lock;
    };
    // The lock alone, for the walk's waits.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(m_mutex); }

    // Starts up to count more workers, within the most that may run.
    void Start(int count);
    // Ends the listings under way and waits for every worker.
    void Stop();
    // The workers started, once stopped.
    int Started() const { return m_nStarted; }
    // Listings under way stop at their next check. Safe without the lock.
    bool Stopping() const { return m_bStopping.load(std::memory_order_relaxed); }
    // A worker ran out of memory: the walk ends the comparison.
    bool OutOfMemory() const { return m_bOutOfMemory; }

    // Lock held: the walk asks for one more pair, which may start more workers (WorkerCountRule).
    void PairAsked() { Start(m_rule.PairAsked(static_cast<int>(m_threads.size()), m_nMaxWorkers)); }
    WorkerCountRule& Rule() { return m_rule; }
    SpentItems& Spent() { return m_spent; }

    // Inside a Section: wake as many idle workers as there are candidates (a worker woken for nothing
    // costs two switches), every idle one, or the walk.
    void WakeWorkers(std::size_t candidates) {
        m_nWakeWorkers = std::min(m_nIdle, m_nWakeWorkers + candidates);
    }
    void WakeIdle() { WakeWorkers(m_nIdle); }
    void WakeWalk() { m_bWakeWalk = true; }

    // The walk waits until ready() holds, or for at most a while.
    template <typename Ready> void WaitForWalk(std::unique_lock<std::mutex>& lock, Ready ready) {
        m_walkWake.wait(lock, ready);
    }
    void WaitForWalk(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds most) {
        m_walkWake.wait_for(lock, most);
    }

private:
    void Work();
    // Frees what the walk handed over, letting go of the lock meanwhile; false when there was nothing and
    // the lock was held throughout.
    bool FreeSpent(std::unique_lock<std::mutex>& lock);

    ReadAheadJob& m_job;
    const std::string m_locale;
    const int m_nMaxWorkers;
    WorkerCountRule m_rule;
    SpentItems m_spent;

    std::mutex m_mutex;
    std::condition_variable m_workWake; // workers: a candidate, room in the budget, or the end
    std::condition_variable m_walkWake; // the walk: a node it waits for has moved on
    std::vector<std::thread> m_threads;
    int m_nStarted = 0;
    std::atomic<bool> m_bStopping{false};
    std::size_t m_nIdle = 0;        // workers waiting for work
    std::size_t m_nWakeWorkers = 0; // workers to wake once the lock is let go (Section)
    bool m_bWakeWalk = false;       // the walk to wake then
    bool m_bStop = false;
    bool m_bOutOfMemory = false;
};
