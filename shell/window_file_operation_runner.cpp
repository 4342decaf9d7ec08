#include "shell/window_file_operation_runner.h"

#include "platform/file_operation_dialogs.h"

WindowFileOperationRunner::WindowFileOperationRunner(wxWindow* owner) : m_pOwner(owner) {}

WindowFileOperationRunner::~WindowFileOperationRunner() = default;

void WindowFileOperationRunner::BeginCommand(int operation, const FileOperationTotals& totals) {
    m_pCommand = std::make_unique<FileOperationDialogs>(m_pOwner.get(), operation, totals);
}

FileOperationResult WindowFileOperationRunner::Run(const FileOperationRequest& request) {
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
