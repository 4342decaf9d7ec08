#include "core/fileops/background_request.h"

#include "core/fileops/file_command_session.h"
#include "core/fileops/file_operation_service.h"

#include <utility>

// The prompts the request itself sees, on its own thread: each call waits for the owner thread's answer.
class BackgroundRequest::HandOver : public FileOperationPrompts {
public:
    explicit HandOver(BackgroundRequest& owner) : m_owner(owner) {}

    bool Progress(const FileOperationProgress& progress) override { return m_owner.ReportProgress(progress); }
    ConfirmAnswer ConfirmReplace(const std::string& destination, const FileStamp& existing,
                                 const FileStamp& incoming) override {
        return Answer(ConfirmAnswer::Cancel, [&](FileOperationPrompts& prompts) {
            return prompts.ConfirmReplace(destination, existing, incoming);
        });
    }
    ConfirmAnswer ConfirmNewFolder(const std::string& folder) override {
        return Answer(ConfirmAnswer::Cancel,
                      [&](FileOperationPrompts& prompts) { return prompts.ConfirmNewFolder(folder); });
    }
    bool ConfirmDelete(std::size_t count, bool permanently) override {
        return Answer(
            false, [&](FileOperationPrompts& prompts) { return prompts.ConfirmDelete(count, permanently); });
    }
    ConfirmAnswer ConfirmPermanent(const std::string& path, bool replacing) override {
        return Answer(ConfirmAnswer::Cancel, [&](FileOperationPrompts& prompts) {
            return prompts.ConfirmPermanent(path, replacing);
        });
    }
    ConfirmAnswer ConfirmWithoutFlush(const std::string& folder) override {
        return Answer(ConfirmAnswer::Cancel,
                      [&](FileOperationPrompts& prompts) { return prompts.ConfirmWithoutFlush(folder); });
    }
    ErrorAnswer ReportError(const std::string& path, const std::string& reason, int recurring) override {
        return Answer(ErrorAnswer::Cancel, [&](FileOperationPrompts& prompts) {
            return prompts.ReportError(path, reason, recurring);
        });
    }
    void ReportNewerDestination(const std::string& destination, const FileStamp& existing,
                                const FileStamp& incoming) override {
        Tell([&](FileOperationPrompts& prompts) {
            prompts.ReportNewerDestination(destination, existing, incoming);
        });
    }
    void ReportLostAttributes(const std::vector<std::string>& destinations, LostOn where) override {
        Tell([&](FileOperationPrompts& prompts) { prompts.ReportLostAttributes(destinations, where); });
    }

private:
    template <class Value, class Asking> Value Answer(Value cancel, const Asking& asking) {
        Value answer = cancel;
        m_owner.Ask([&](FileOperationPrompts* prompts, bool cancelled) {
            if (prompts && !cancelled)
                answer = asking(*prompts);
        });
        return answer;
    }
    template <class Telling> void Tell(const Telling& telling) {
        m_owner.Ask([&](FileOperationPrompts* prompts, bool) {
            if (prompts)
                telling(*prompts);
        });
    }

    BackgroundRequest& m_owner;
};

BackgroundRequest::BackgroundRequest(const FileOperationRequest& request, std::function<void()> wake,
                                     FileCommandSession* session)
    : m_request(request), m_wake(std::move(wake)), m_session(session) {
    try {
        WorkerPool& thread =
            m_session ? m_session->RequestThread() : *(m_ownThread = std::make_unique<WorkerPool>(1));
        if (thread.Threads() > 0) {
            thread.Post([this] {
                FileOperationResult result;
                {
                    HandOver prompts(*this);
                    result = RunFileOperation(m_request, prompts, m_session);
                }
                // All under the lock: once it is let go, this object may be gone.
                std::lock_guard lock(m_mutex);
                m_result = result;
                m_ended = true;
                m_changed.notify_all();
                if (m_wake)
                    m_wake();
            });
            return;
        }
    } catch (...) {
    }
    // No thread could be had: the request did nothing and counts as not done.
    m_result.aborted = true;
    m_ended = true;
}

BackgroundRequest::~BackgroundRequest() {
    {
        std::unique_lock lock(m_mutex);
        m_cancelled = true;
        // Nobody serves the questions any more: each is answered Cancel here, and reports go unshown.
        while (!m_ended) {
            if (m_question && !m_answered) {
                (*m_question)(nullptr, true);
                m_answered = true;
                m_changed.notify_all();
            }
            m_changed.wait(lock);
        }
    }
}

bool BackgroundRequest::ReportProgress(const FileOperationProgress& progress) {
    std::lock_guard lock(m_mutex);
    m_progress = progress;
    return !m_cancelled;
}

void BackgroundRequest::Ask(Question question) {
    {
        std::unique_lock lock(m_mutex);
        m_question = &question;
        m_answered = false;
    }
    m_changed.notify_all();
    if (m_wake)
        m_wake();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_answered; });
    m_question = nullptr;
}

bool BackgroundRequest::Serve(FileOperationPrompts& prompts) {
    std::unique_lock lock(m_mutex);
    if (m_progress && !m_cancelled) {
        const FileOperationProgress progress = *m_progress;
        lock.unlock();
        const bool goOn = prompts.Progress(progress);
        lock.lock();
        if (!goOn)
            m_cancelled = true;
    }
    if (m_question && !m_answered) {
        // The question stays put until answered: the asking thread waits for exactly that.
        Question& question = *m_question;
        const bool cancelled = m_cancelled;
        lock.unlock();
        question(&prompts, cancelled);
        lock.lock();
        m_answered = true;
        m_changed.notify_all();
    }
    return m_ended;
}

void BackgroundRequest::Cancel() {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
}

bool BackgroundRequest::Cancelled() const {
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void BackgroundRequest::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return m_ended || (m_question && !m_answered); });
}

FileOperationResult BackgroundRequest::Result() const {
    std::lock_guard lock(m_mutex);
    return m_result;
}
