#include "ui/shell/window_file_operation_runner.h"

#include "core/fileops/file_operation_service.h"
#include "core/system/termination_signals.h"
#include "ui/fileops/file_operation_dialogs.h"

FileOperationResult WindowFileOperationRunner::Run(const FileOperationRequest& request) {
    FileOperationResult result{.aborted = true};
    if (!TerminationRequested()) {
        FileOperationDialogs dialogs(m_pOwner.get(), request.operation);
        result = RunFileOperation(request, dialogs);
    }
    // A termination signal stops the request as Cancel does; the window then closes as its close box
    // does, which keeps the command from starting anything more.
    if (TerminationRequested() && m_pOwner && m_onTerminated)
        m_onTerminated();
    return result;
}
