#pragma once

#include "core/fileops/destination_folder_cache.h"
#include "core/fileops/file_operation_context.h"
#include "core/fileops/single_file_copy.h"
#include "core/fileops/worker_pool.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// One file decided on the calling thread, copied by a worker and collected back on the calling thread in
// item order.
struct CopyJob {
    const FileOperationItem* item = nullptr;
    DestinationFolder* folder = nullptr;
    int folderFd = -1;
    std::string name;
    bool destinationAbsent = false;
    // Written by the worker; read once done is set.
    OpenedSource source;
    FinishedCopy copy;
    CopyStep step = CopyStep::Stopped;
    CopyFailure failure;
    bool outOfMemory = false;
    std::atomic<std::uint64_t> bytesCopied{0};
    bool done = false; // guarded by the dispatcher's mutex
};

// Hands copies whose every question is settled to worker threads, each serving whole folders, and takes
// their outcomes back on the calling thread in the order they were handed over, reporting progress while
// it waits. Each collected job goes to collected, unless the request has stopped.
class CopyDispatcher {
public:
    // The workers open the sources from sources, which must outlive the dispatcher.
    CopyDispatcher(FileOperationContext& context, const CopySourceFolder& sources, std::size_t threads,
                   std::size_t filesAhead, std::function<void(CopyJob&)> collected);
    // Workers still copying stop at their next chunk; the pool is joined before anything they use goes.
    ~CopyDispatcher() { m_bStopJobs = true; }
    CopyDispatcher(const CopyDispatcher&) = delete;
    CopyDispatcher& operator=(const CopyDispatcher&) = delete;

    bool HasWorkers() const { return m_workers.Threads() > 0; }
    // Collects the oldest jobs until another may be handed over (filesAhead are out at the most), or the
    // request stops.
    void MakeRoom();
    // Hands the copy of item into the open folder under name to a worker.
    void HandOver(const FileOperationItem& item, DestinationFolder& folder, std::string name,
                  bool destinationAbsent);
    // Collects every job handed over.
    void CollectAll();

private:
    void Work(CopyJob& job) noexcept;
    void WaitFor(CopyJob& job);
    void CollectOne();

    FileOperationContext& m_context;
    const CopySourceFolder& m_sources;
    const std::function<void(CopyJob&)> m_collected;
    // The files workers may copy ahead of the one the calling thread waits for: a group's worth, since each
    // finished one holds its temporary open until it joins a group.
    const std::size_t m_filesAhead;
    std::deque<std::unique_ptr<CopyJob>> m_jobs; // in item order: being copied or waiting to be collected
    std::mutex m_jobMutex;
    std::condition_variable m_jobDone;
    std::atomic<bool> m_bStopJobs{false};
    WorkerPool m_workers; // last: joined before the jobs it uses go
};
