#include "core/fileops/worker_pool.h"

#include <system_error>

WorkerPool::WorkerPool(std::size_t threads) {
    m_lanes.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        auto lane = std::make_unique<Lane>();
        try {
            lane->thread = std::thread([&lane = *lane] { Serve(lane); });
        } catch (const std::system_error&) {
            break; // the system gave fewer threads than asked: the ones there are serve
        }
        m_lanes.push_back(std::move(lane));
    }
}

WorkerPool::~WorkerPool() {
    for (auto& lane : m_lanes) {
        {
            std::lock_guard lock(lane->mutex);
            lane->closing = true;
        }
        lane->wake.notify_one();
    }
    for (auto& lane : m_lanes)
        lane->thread.join();
}

void WorkerPool::Post(std::function<void()> task, std::size_t lane) {
    if (m_lanes.empty()) {
        task();
        return;
    }
    Lane& chosen = *m_lanes[lane % m_lanes.size()];
    {
        std::lock_guard lock(chosen.mutex);
        chosen.tasks.push_back(std::move(task));
    }
    chosen.wake.notify_one();
}

void WorkerPool::Serve(Lane& lane) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(lane.mutex);
            lane.wake.wait(lock, [&lane] { return lane.closing || !lane.tasks.empty(); });
            if (lane.tasks.empty())
                return;
            task = std::move(lane.tasks.front());
            lane.tasks.pop_front();
        }
        task();
    }
}
