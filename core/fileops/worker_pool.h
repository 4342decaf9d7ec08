#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads, each taking the tasks posted to its lane in the order they were posted. With no
// threads (none asked for, or none to be had from the system) Post runs the task at once on the caller.
// Tasks must not throw.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t threads);
    // Runs the tasks still queued, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t Threads() const { return m_lanes.size(); }
    // lane picks the thread (modulo their number): tasks that touch the same things can share one.
    void Post(std::function<void()> task, std::size_t lane = 0);

private:
    struct Lane {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> tasks;
        bool closing = false;
        std::thread thread;
    };
    static void Serve(Lane& lane);

    std::vector<std::unique_ptr<Lane>> m_lanes;
};
