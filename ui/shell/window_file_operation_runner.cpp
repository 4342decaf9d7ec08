#include "ui/shell/window_file_operation_runner.h"

#include "ui/fileops/file_operation_dialogs.h"

FileOperationResult WindowFileOperationRunner::Run(const FileOperationRequest& request) {
    FileOperationDialogs dialogs(m_pOwner.get(), request.operation);
    return RunFileOperation(request, dialogs);
}
