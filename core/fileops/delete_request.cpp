#include "core/fileops/delete_request.h"

#include "core/fileops/trash.h"
#include "core/system/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Outcome { Done, Skipped, Failed };

// The folder of the file being deleted, open by its path (the folder the comparison listed); the file is
// then named through this handle only, so what goes is the file that was looked at.
class DeleteFolder {
public:
    int Open(const std::string& path) {
        if (m_fd.IsOpen() && path == m_path)
            return 0;
        m_path.clear();
        m_fd.Reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!m_fd.IsOpen())
            return errno;
        m_path = path;
        return 0;
    }
    int Fd() const { return m_fd.Get(); }

private:
    std::string m_path;
    UniqueFd m_fd;
};

class DeleteRun {
public:
    explicit DeleteRun(FileOperationContext& context) : m_context(context) {}
    void Run();

private:
    Outcome DeleteOne(const std::string& path, std::uint64_t& size, SystemError& error);

    FileOperationContext& m_context;
    DeleteFolder m_folder;
    Trash m_trash;
    bool m_bPermanentToAll = false;
};

Outcome DeleteRun::DeleteOne(const std::string& path, std::uint64_t& size, SystemError& error) {
    if (!IsFullPath(path)) {
        error = OwnError(kNotFullPathText);
        return Outcome::Failed;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        error = ErrorFromNumber(EISDIR);
        return Outcome::Failed;
    }
    if (int opened = m_folder.Open(slash == 0 ? std::string("/") : path.substr(0, slash))) {
        error = ErrorFromNumber(opened);
        return Outcome::Failed;
    }
    const int folderFd = m_folder.Fd();
    struct stat info;
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        error = LastSystemError();
        return Outcome::Failed;
    }
    if (S_ISDIR(info.st_mode)) {
        error = ErrorFromNumber(EISDIR);
        return Outcome::Failed;
    }
    size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    if (m_context.HasFlag(FOF_ALLOWUNDO)) {
        switch (m_trash.Move(folderFd, name, path, error)) {
        case TrashOutcome::Trashed:
        case TrashOutcome::Gone: // no longer under its name, by the folder handle's account
            return Outcome::Done;
        case TrashOutcome::Failed:
            return Outcome::Failed;
        case TrashOutcome::Unusable:
            if (!m_bPermanentToAll &&
                m_context.Decide(m_context.Prompts().ConfirmPermanent(path, false), m_bPermanentToAll) !=
                    FileOperationContext::Decision::Go)
                return Outcome::Skipped;
            break;
        }
    }
    if (::unlinkat(folderFd, name.c_str(), 0) != 0) {
        error = LastSystemError();
        return Outcome::Failed;
    }
    return Outcome::Done;
}

void DeleteRun::Run() {
    const FileOperationRequest& request = m_context.Request();
    if (request.items.empty())
        return;
    if (!m_context.HasFlag(FOF_NOCONFIRMATION) &&
        !m_context.Prompts().ConfirmDelete(request.items.size(), !m_context.HasFlag(FOF_ALLOWUNDO))) {
        m_context.MarkAborted();
        return;
    }
    for (const FileOperationItem& item : request.items) {
        if (!m_context.ReportProgress(item.source))
            break;
        std::uint64_t size = 0;
        for (;;) {
            SystemError error;
            if (DeleteOne(item.source, size, error) != Outcome::Failed)
                break;
            if (m_context.ReportError(item.source, error) != ErrorAnswer::Retry)
                break;
        }
        if (m_context.Stopped())
            break;
        m_context.FinishFile(size);
    }
    m_trash.Flush();
}

} // namespace

void RunDeleteRequest(FileOperationContext& context) {
    DeleteRun(context).Run();
}
