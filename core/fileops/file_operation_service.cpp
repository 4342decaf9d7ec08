#include "core/fileops/file_operation_service.h"

#include "core/fileops/copy_request.h"
#include "core/fileops/delete_request.h"
#include "core/fileops/file_operation_context.h"

FileOperationResult RunFileOperation(const FileOperationRequest& request, FileOperationPrompts& prompts,
                                     FileCommandSession* session) {
    try {
        FileOperationContext context(request, prompts, session);
        switch (request.operation) {
        case FO_COPY:
            RunCopyRequest(context);
            break;
        case FO_DELETE:
            RunDeleteRequest(context);
            break;
        default:
            context.MarkAborted();
            break;
        }
        return context.Result();
    } catch (...) {
        // Out of memory: every temporary was removed on the way out; the request did not finish.
        return {.aborted = true};
    }
}
