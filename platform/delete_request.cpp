#include "platform/delete_request.h"

#include "platform/trash.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Outcome { Done, Skipped, Failed };

Outcome DeleteOne(FileOperationContext& context, const std::string& path, bool& permanentToAll,
                  std::uint64_t& size, std::string& reason) {
    if (!IsFullPath(path)) {
        reason = kNotFullPathText;
        return Outcome::Failed;
    }
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        reason = ErrorText(errno);
        return Outcome::Failed;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = ErrorText(EISDIR);
        return Outcome::Failed;
    }
    size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    if (context.HasFlag(FOF_ALLOWUNDO)) {
        switch (MoveToTrash(path, reason)) {
        case TrashOutcome::Trashed:
            return Outcome::Done;
        case TrashOutcome::Failed:
            return Outcome::Failed;
        case TrashOutcome::NotSupported:
            if (!permanentToAll && context.Decide(context.Prompts().ConfirmPermanent(path, false),
                                                  permanentToAll) != FileOperationContext::Decision::Go)
                return Outcome::Skipped;
            break;
        }
    }
    if (::unlink(path.c_str()) != 0) {
        reason = ErrorText(errno);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

} // namespace

void RunDeleteRequest(FileOperationContext& context) {
    const FileOperationRequest& request = context.Request();
    if (request.items.empty())
        return;
    if (!context.HasFlag(FOF_NOCONFIRMATION) &&
        !context.Prompts().ConfirmDelete(request.items.size(), !context.HasFlag(FOF_ALLOWUNDO))) {
        context.MarkAborted();
        return;
    }
    bool permanentToAll = false;
    for (const FileOperationItem& item : request.items) {
        if (!context.ReportProgress(item.source))
            return;
        std::uint64_t size = 0;
        for (;;) {
            std::string reason;
            if (DeleteOne(context, item.source, permanentToAll, size, reason) != Outcome::Failed)
                break;
            if (context.ReportError(item.source, reason) != ErrorAnswer::Retry)
                break;
        }
        if (context.Stopped())
            return;
        context.FinishFile(size);
    }
}
