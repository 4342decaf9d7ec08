#include "core/fileops/remote_delete_request.h"

#include "core/fileops/delete_request.h"
#include "core/fileops/remote_trash.h"
#include "core/sftp/sftp_calls.h"

#include <cerrno>

namespace {

using Outcome = DeleteOutcome;

class RemoteDeleteRun {
public:
    RemoteDeleteRun(FileOperationContext& context, RemoteSide& side)
        : m_context(context), m_side(side), m_trash(side.Link()) {}
    void Run();

private:
    Outcome DeleteOne(const std::string& path, std::uint64_t& size, CopyFailure& failure);

    FileOperationContext& m_context;
    RemoteSide& m_side;
    RemoteTrash m_trash;
    bool m_permanentToAll = false;
};

Outcome RemoteDeleteRun::DeleteOne(const std::string& path, std::uint64_t& size, CopyFailure& failure) {
    SftpSession& session = m_side.Session();
    std::string serverPath;
    if (!m_side.ServerPath(path, serverPath, failure))
        return Outcome::Failed;
    const std::size_t slash = serverPath.find_last_of('/');
    const std::string folder = slash == 0 ? std::string("/") : serverPath.substr(0, slash);
    if (m_side.CheckFolder(folder, kDeleteThroughLinkText, failure) != RemoteSide::Level::Folder) {
        if (failure.error.text.empty())
            failure = {path, ErrorFromNumber(ENOENT)};
        return Outcome::Failed;
    }
    SftpResult<SftpAttributes> info = SftpLstat(session, serverPath);
    if (!info.Ok()) {
        failure = {path, RemoteError(m_side.Link(), info.error)};
        return Outcome::Failed;
    }
    if (info.value.Type() == SftpFileType::Folder) {
        failure = {path, ErrorFromNumber(EISDIR)};
        return Outcome::Failed;
    }
    size = info.value.Type() == SftpFileType::Regular ? info.value.size : 0;
    if (m_context.HasFlag(FOF_ALLOWUNDO)) {
        SystemError error;
        switch (m_trash.Move(serverPath, error)) {
        case TrashOutcome::Trashed:
        case TrashOutcome::Gone:
            return Outcome::Done;
        case TrashOutcome::Failed:
            failure = {path, std::move(error)};
            return Outcome::Failed;
        case TrashOutcome::Unusable:
            if (!m_permanentToAll && m_context.Decide(m_context.Prompts().ConfirmPermanent(path, false),
                                                      m_permanentToAll) != FileOperationContext::Decision::Go)
                return Outcome::Skipped;
            break;
        }
    }
    if (SftpError removed = SftpRemove(session, serverPath); removed.IsError()) {
        failure = {path, RemoteError(m_side.Link(), removed)};
        return Outcome::Failed;
    }
    return Outcome::Done;
}

void RemoteDeleteRun::Run() {
    RunDeleteItems(
        m_context,
        [this](const std::string& path, std::uint64_t& size, SystemError& error, std::string& at) {
            CopyFailure failure;
            const Outcome outcome = DeleteOne(path, size, failure);
            if (outcome == Outcome::Failed) {
                error = std::move(failure.error);
                at = failure.path;
            }
            return outcome;
        },
        [this] { return m_side.Session().IsBroken(); });
}

} // namespace

void RunRemoteDeleteRequest(FileOperationContext& context, RemoteSide& side) {
    RemoteDeleteRun(context, side).Run();
}
