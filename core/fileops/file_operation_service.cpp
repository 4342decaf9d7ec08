#include "core/fileops/file_operation_service.h"

#include "core/fileops/copy_request.h"
#include "core/fileops/delete_request.h"
#include "core/fileops/file_operation_context.h"
#include "core/fileops/remote_copy_request.h"
#include "core/fileops/remote_delete_request.h"
#include "core/fileops/remote_side.h"

#include <cerrno>
#include <optional>

namespace {

// The link to the server of a remote side named by text, asked about again while the user says Retry;
// null when the request is not to go on (it is then aborted, its files counted as failed, or stopped).
RemoteLink* ConnectSide(FileOperationContext& context, const std::string& text, const RemoteFolder& folder,
                        std::string error) {
    for (;;) {
        RemoteLink* link = nullptr;
        if (error.empty()) {
            link = context.Session().Remote(
                folder, [&context, &text] { return context.ReportProgress(text); }, error);
            if (link)
                return link;
            if (context.Stopped())
                return nullptr;
        }
        if (context.ReportError(text, {ECONNREFUSED, error}) != ErrorAnswer::Retry) {
            if (!context.Stopped() && context.Request().items.size() > 1)
                context.CountFailed(context.Request().items.size() - 1);
            return nullptr;
        }
        error.clear();
    }
}

void RunCopy(FileOperationContext& context) {
    const FileOperationRequest& request = context.Request();
    const std::string& destinationText =
        request.comparedFolder.empty() ? request.destinationFolder : request.comparedFolder;
    RemoteFolder destinationFolder, sourceFolder;
    std::string destinationError, sourceError;
    const bool remoteDestination = IsRemoteFolderText(destinationText, destinationFolder, destinationError);
    const bool remoteSource = IsRemoteFolderText(request.sourceComparedFolder, sourceFolder, sourceError);
    if (!remoteDestination && !remoteSource) {
        RunCopyRequest(context);
        return;
    }
    std::optional<RemoteSide> source;
    if (remoteSource) {
        RemoteLink* link = ConnectSide(context, request.sourceComparedFolder, sourceFolder, sourceError);
        if (!link)
            return;
        source.emplace(request.sourceComparedFolder, *link);
    }
    if (!remoteDestination) {
        RunCopyRequest(context, &*source);
        return;
    }
    RemoteLink* link = ConnectSide(context, destinationText, destinationFolder, destinationError);
    if (!link)
        return;
    RemoteSide destination(destinationText, *link);
    const bool sameServer = remoteSource && sourceFolder.user == destinationFolder.user &&
                            sourceFolder.host == destinationFolder.host &&
                            sourceFolder.port == destinationFolder.port;
    RunRemoteCopyRequest(context, destination, source ? &*source : nullptr, sameServer);
}

void RunDelete(FileOperationContext& context) {
    const FileOperationRequest& request = context.Request();
    RemoteFolder folder;
    std::string error;
    if (!IsRemoteFolderText(request.comparedFolder, folder, error)) {
        RunDeleteRequest(context);
        return;
    }
    if (RemoteLink* link = ConnectSide(context, request.comparedFolder, folder, error)) {
        RemoteSide side(request.comparedFolder, *link);
        RunRemoteDeleteRequest(context, side);
    }
}

} // namespace

FileOperationResult RunFileOperation(const FileOperationRequest& request, FileOperationPrompts& prompts,
                                     FileCommandSession* session) {
    try {
        FileOperationContext context(request, prompts, session);
        switch (request.operation) {
        case FO_COPY:
            RunCopy(context);
            break;
        case FO_DELETE:
            RunDelete(context);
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
