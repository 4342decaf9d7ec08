#include "core/compare/read_ahead_pool.h"

#include "core/system/name_order.h"

#include <exception>
#include <system_error>
#include <utility>

ReadAheadPool::ReadAheadPool(ReadAheadJob& job, const std::string& collationLocale, int maxWorkers)
    : m_job(job), m_locale(collationLocale), m_nMaxWorkers(maxWorkers), m_rule(UsableCores()) {}

ReadAheadPool::Section::~Section() {
    const std::size_t workers = std::exchange(m_pool.m_nWakeWorkers, 0);
    const bool walk = std::exchange(m_pool.m_bWakeWalk, false);
    m_lock.unlock();
    for (std::size_t woken = 0; woken < workers; ++woken)
        m_pool.m_workWake.notify_one();
    if (walk)
        m_pool.m_walkWake.notify_one();
}

void ReadAheadPool::Start(int count) {
    for (int i = 0; i < count && static_cast<int>(m_threads.size()) < m_nMaxWorkers; ++i) {
        try {
            m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            return; // the system gives no more threads: the ones there are do the work
        }
    }
}

void ReadAheadPool::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        m_bStopping = true;
    }
    m_workWake.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
    if (!m_threads.empty())
        m_nStarted = static_cast<int>(m_threads.size());
    m_threads.clear();
}

void ReadAheadPool::Work() {
    std::unique_lock lock(m_mutex);
    try {
        lock.unlock();
        // Collators are not shared between threads: each worker has its own.
        const NameOrder order(m_locale);
        lock.lock();
        while (!m_bStop) {
            // The lock was let go meanwhile: the end may have come.
            if (FreeSpent(lock))
                continue;
            ReadAheadNode* node = m_job.TakeNext();
            if (!node) {
                ++m_nIdle;
                m_workWake.wait(lock);
                --m_nIdle;
                continue;
            }
            lock.unlock();
            m_job.List(*node, order);
            lock.lock();
        }
    } catch (const std::exception&) {
        // Only allocations fail here (bad_alloc, length_error): memory ran out for the comparison.
        if (!lock.owns_lock())
            lock.lock();
        m_bOutOfMemory = true;
        m_walkWake.notify_all();
    }
}

bool ReadAheadPool::FreeSpent(std::unique_lock<std::mutex>& lock) {
    if (m_spent.Empty())
        return false;
    SpentItems::Batch batch = m_spent.TakeAll();
    lock.unlock();
    batch.Free();
    lock.lock();
    return true;
}
