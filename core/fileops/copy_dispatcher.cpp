#include "core/fileops/copy_dispatcher.h"

#include <chrono>
#include <new>
#include <utility>

namespace {

// How often progress is reported while the calling thread waits for one file.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

} // namespace

CopyDispatcher::CopyDispatcher(FileOperationContext& context, const CopySourceFolder& sources,
                               std::size_t threads, std::size_t filesAhead,
                               std::function<void(CopyJob&)> collected)
    : m_context(context), m_sources(sources), m_collected(std::move(collected)), m_filesAhead(filesAhead),
      m_workers(threads) {}

void CopyDispatcher::MakeRoom() {
    while (m_jobs.size() >= m_filesAhead && !m_context.Stopped())
        CollectOne();
}

void CopyDispatcher::HandOver(const FileOperationItem& item, DestinationFolder& folder, std::string name,
                              bool destinationAbsent) {
    auto job = std::make_unique<CopyJob>();
    job->item = &item;
    job->folder = &folder;
    job->folderFd = folder.fd.Get();
    job->name = std::move(name);
    job->destinationAbsent = destinationAbsent;
    CopyJob& posted = *job;
    m_jobs.push_back(std::move(job));
    ++folder.pendingCopies;
    m_workers.Post([this, &posted] { Work(posted); }, folder.number);
}

// On a worker: everything of the file that needs no answer.
void CopyDispatcher::Work(CopyJob& job) noexcept {
    try {
        if (!m_bStopJobs) {
            if (!m_sources.Open(job.item->source, job.source, job.failure)) {
                job.step = CopyStep::Failed;
            } else {
                job.step = CopyToTemporary(
                    job.source, job.item->source, job.item->destination, job.folderFd,
                    [&](std::uint64_t bytes) {
                        job.bytesCopied = bytes;
                        return !m_bStopJobs;
                    },
                    job.copy, job.failure);
                if (job.step == CopyStep::Done)
                    job.bytesCopied = static_cast<std::uint64_t>(job.source.info.st_size);
            }
            job.source.fd.Reset();
        }
    } catch (...) {
        job.copy = FinishedCopy();
        job.step = CopyStep::Stopped;
        job.outOfMemory = true;
    }
    {
        std::lock_guard lock(m_jobMutex);
        job.done = true;
    }
    m_jobDone.notify_all();
}

// Waits for the job, reporting its progress now and then; Cancel there stops the workers at once.
void CopyDispatcher::WaitFor(CopyJob& job) {
    if (m_context.Stopped())
        m_bStopJobs = true;
    std::unique_lock lock(m_jobMutex);
    while (!m_jobDone.wait_for(lock, kProgressInterval, [&job] { return job.done; })) {
        lock.unlock();
        if (!m_context.Stopped() && !m_context.ReportProgress(job.item->source, job.bytesCopied))
            m_bStopJobs = true;
        lock.lock();
    }
}

// Takes the oldest job back. Once the request has stopped, the copy is dropped with its temporary.
void CopyDispatcher::CollectOne() {
    WaitFor(*m_jobs.front());
    std::unique_ptr<CopyJob> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    --job->folder->pendingCopies;
    if (job->outOfMemory)
        throw std::bad_alloc();
    if (m_context.Stopped() || !m_context.ReportProgress(job->item->source, job->bytesCopied)) {
        m_bStopJobs = true;
        return;
    }
    m_collected(*job);
    if (m_context.Stopped())
        m_bStopJobs = true;
}

void CopyDispatcher::CollectAll() {
    while (!m_jobs.empty())
        CollectOne();
}
