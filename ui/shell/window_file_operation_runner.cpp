#include "ui/shell/window_file_operation_runner.h"

#include "core/fileops/background_request.h"
#include "core/fileops/file_command_session.h"
#include "core/system/termination_signals.h"
#include "ui/common/message_pump.h"
#include "ui/fileops/file_operation_dialogs.h"

#include <chrono>
#include <glib.h>
#include <optional>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

namespace {

// The longest this thread waits for the window's events before it looks at the request again.
constexpr unsigned long kLookInterval = 20;
// How long this thread waits for a request's end before it waits for the window's events instead.
constexpr std::chrono::milliseconds kQuickRequest{5};

} // namespace

WindowFileOperationRunner::WindowFileOperationRunner(wxWindow* owner, std::function<void()> onTerminated)
    : m_pOwner(owner), m_onTerminated(std::move(onTerminated)) {}

WindowFileOperationRunner::~WindowFileOperationRunner() = default;

void WindowFileOperationRunner::BeginCommand(int operation, const FileOperationTotals& totals) {
    HoldInput();
    m_pCommand = std::make_unique<FileOperationDialogs>(m_pOwner.get(), operation, totals);
    m_pCommand->CollectLostAttributes();
    m_session = std::make_unique<FileCommandSession>();
    m_session->SetRemoteConnector(m_remoteConnector);
}

FileOperationResult WindowFileOperationRunner::Run(const FileOperationRequest& request) {
    FileOperationResult result{.aborted = true};
    if (!TerminationRequested())
        result = RunRequest(request);
    // A termination signal stops the request as Cancel does; the window then closes as its close box
    // does, which keeps the command from starting anything more.
    if (TerminationRequested() && m_pOwner && m_onTerminated)
        m_onTerminated();
    return result;
}

FileOperationResult WindowFileOperationRunner::RunRequest(const FileOperationRequest& request) {
    if (!m_pCommand) {
        HoldInput();
        FileOperationResult result;
        {
            FileOperationDialogs dialogs(m_pOwner.get(), request.operation);
            dialogs.BeginRequest(request);
            m_session = std::make_unique<FileCommandSession>();
            m_session->SetRemoteConnector(m_remoteConnector);
            result = RunInBackground(request, dialogs);
            m_session.reset();
        }
        EndInput();
        return result;
    }
    m_pCommand->BeginRequest(request);
    const FileOperationResult result = RunInBackground(request, *m_pCommand);
    m_pCommand->EndRequest();
    return result;
}

FileOperationResult WindowFileOperationRunner::RunInBackground(const FileOperationRequest& request,
                                                               FileOperationDialogs& dialogs) {
    ++m_working;
    m_running = &dialogs;
    FileOperationResult result;
    {
        // Called before the main loop runs (from a tool), the runner handles the events in a loop of its own.
        std::unique_ptr<wxGUIEventLoop> ownLoop;
        std::optional<wxEventLoopActivator> activeLoop;
        if (!wxEventLoopBase::GetActive()) {
            ownLoop = std::make_unique<wxGUIEventLoop>();
            activeLoop.emplace(ownLoop.get());
        }
        wxEventLoopBase& loop = *wxEventLoopBase::GetActive();
        // A question or the request's end ends the wait for events at once.
        BackgroundRequest background(
            request, [] { g_main_context_wakeup(nullptr); }, m_session.get());
        const auto started = std::chrono::steady_clock::now();
        while (!background.Serve(dialogs)) {
            if (dialogs.CancelRequested())
                background.Cancel();
            // Most requests of a command end within a few milliseconds: waiting on the request itself sees
            // its end at once, where the event loop wakes later; the window's events wait no longer than
            // that.
            if (std::chrono::steady_clock::now() - started < kQuickRequest)
                background.Wait(kQuickRequest);
            else
                loop.DispatchTimeout(kLookInterval);
            PumpMessages();
        }
        result = background.Result();
    }
    m_running = nullptr;
    --m_working;
    return result;
}

void WindowFileOperationRunner::Upcoming(const std::vector<const FileOperationRequest*>& requests) {
    if (m_session)
        m_session->SetUpcoming(requests);
}

bool WindowFileOperationRunner::CommandCancelled() const {
    return m_pCommand && m_pCommand->CancelRequested();
}

bool WindowFileOperationRunner::ConfirmCancel() {
    FileOperationDialogs* dialogs = m_pCommand ? m_pCommand.get() : m_running;
    return !dialogs || dialogs->ConfirmCancel();
}

void WindowFileOperationRunner::Cancel() {
    if (FileOperationDialogs* dialogs = m_pCommand ? m_pCommand.get() : m_running)
        dialogs->RequestCancel();
}

void WindowFileOperationRunner::EndCommand() {
    m_session.reset(); // what the command's last requests renamed is made durable
    // The windows take input again before the keys go back where they were.
    EndInput();
    if (m_pCommand)
        m_pCommand->TellLostAttributes();
    m_pCommand.reset();
}

void WindowFileOperationRunner::HoldInput() {
    if (m_disabler)
        return;
    m_focusBefore = wxWindow::FindFocus();
    m_disabler = std::make_unique<wxWindowDisabler>();
}

void WindowFileOperationRunner::EndInput() {
    if (!m_disabler)
        return;
    m_disabler.reset();
    if (m_focusBefore)
        m_focusBefore->SetFocus();
    m_focusBefore = nullptr;
}
