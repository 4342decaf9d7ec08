#include "ui/shell/window_file_operation_runner.h"

#include "core/fileops/file_operation_service.h"
#include "core/system/termination_signals.h"
#include "ui/fileops/file_operation_dialogs.h"

WindowFileOperationRunner::WindowFileOperationRunner(wxWindow* owner, std::function<void()> onTerminated)
    : m_pOwner(owner), m_onTerminated(std::move(onTerminated)) {}

WindowFileOperationRunner::~WindowFileOperationRunner() = default;

void WindowFileOperationRunner::BeginCommand(int operation, const FileOperationTotals& totals) {
    m_pCommand = std::make_unique<FileOperationDialogs>(m_pOwner.get(), operation, totals);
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
        FileOperationDialogs dialogs(m_pOwner.get(), request.operation);
        dialogs.BeginRequest(request);
        return RunFileOperation(request, dialogs);
    }
    m_pCommand->BeginRequest(request);
    const FileOperationResult result = RunFileOperation(request, *m_pCommand);
    m_pCommand->EndRequest();
    return result;
}

bool WindowFileOperationRunner::CommandCancelled() const {
    return m_pCommand && m_pCommand->CancelRequested();
}

void WindowFileOperationRunner::EndCommand() {
    m_pCommand.reset();
}
