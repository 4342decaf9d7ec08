#pragma once

#include "core/fileops/file_operation.h"
#include "core/fileops/file_operation_service.h"
#include "core/fileops/worker_pool.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One request carried out on a thread of its own (the command's, or one started for it), so that the thread
// that made it (the window's) stays free to handle its events. The request's progress reports are kept for
// that owner thread, which passes the latest on to its own prompts; each question the request asks waits
// until the owner thread has answered it with those prompts, so every prompt is called on the owner thread
// only.
class BackgroundRequest {
public:
    // Starts the request at once (where no thread can be had, it ends at once as aborted). wake is called on
    // the request's thread whenever the owner has something to do (a question waits, or the request ended);
    // it must be safe to call from any thread. session: the command's, used by this request only while
    // it runs, or null; the request runs on the session's thread, which the command's requests share.
    BackgroundRequest(const FileOperationRequest& request, std::function<void()> wake,
                      FileCommandSession* session = nullptr);
    // Cancels a request still running, answers its questions with Cancel, and waits for its end.
    ~BackgroundRequest();
    BackgroundRequest(const BackgroundRequest&) = delete;
    BackgroundRequest& operator=(const BackgroundRequest&) = delete;

    // On the owner thread: passes the latest progress to prompts (false there cancels the request), then
    // answers a waiting question through them (once cancelled, its questions are answered Cancel without
    // asking; its reports are still passed on). True once the request has ended.
    bool Serve(FileOperationPrompts& prompts);
    // The request stops at its next progress report, or as its next question is answered.
    void Cancel();
    bool Cancelled() const;
    // Waits on the owner thread until a question waits, the request ended or timeout passed.
    void Wait(std::chrono::milliseconds timeout);
    // The request's result, once Serve said it ended.
    FileOperationResult Result() const;

private:
    class HandOver;
    // Runs one question on the owner thread: a question is answered Cancel without asking once the request
    // is cancelled, and a report is passed on to prompts where there are any (none once nobody serves).
    using Question = std::function<void(FileOperationPrompts* prompts, bool cancelled)>;

    // On the request's thread: waits until the owner thread has run question.
    void Ask(Question question);
    bool ReportProgress(const FileOperationProgress& progress);

    const FileOperationRequest& m_request;
    const std::function<void()> m_wake;
    FileCommandSession* const m_session;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<FileOperationProgress> m_progress;
    Question* m_question = nullptr; // the question waiting, owned by the asking thread
    bool m_answered = false;
    bool m_cancelled = false;
    bool m_ended = false;
    FileOperationResult m_result;
    std::unique_ptr<WorkerPool> m_ownThread; // a request without a session's: ends first
};
