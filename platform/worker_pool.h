#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads that take posted tasks in the order they were posted. With no threads (none
// asked for, or none to be had from the system) Post runs the task at once on the caller. Tasks must not
// throw.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t threads);
    // Runs the tasks still queued, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t Threads() const { return m_threads.size(); }
    void Post(std::function<void()> task);

private:
    void Serve();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_bClosing = false;
    std::vector<std::thread> m_threads;
};
