#include "core/fileops/delete_request.h"

#include "core/fileops/folder_beneath.h"
#include "core/fileops/trash.h"
#include "core/system/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = DeleteOutcome;

// The folder of the file being deleted. The compared folder is opened once, by its path (as the comparison
// opened it), and each file's folder from it level by level without following links, so that a folder
// renamed and replaced by a link never leads the delete elsewhere; a folder once open stays the folder it
// was. The file is then named through this handle only, so what goes is the file that was looked at. A
// request without a compared folder opens each file's folder by its path.
class DeleteFolder {
public:
    explicit DeleteFolder(const std::string& comparedFolder)
        : m_comparedFolder(WithoutEndSlashes(comparedFolder)) {}

    // Opens the folder at path; false when it cannot be had: error says why, and at names the file, or
    // the folder that is a link.
    bool Open(const std::string& path, SystemError& error, std::string& at) {
        if (m_fd.IsOpen() && path == m_path)
            return true;
        m_path.clear();
        m_fd.Reset();
        const std::string& top = m_comparedFolder.empty() ? path : m_comparedFolder;
        std::string relative;
        if (!PathBelow(path, top, relative)) {
            error = OwnError(kOutsideComparedFolderText);
            return false;
        }
        if (!m_top.IsOpen() || top != m_topPath) {
            m_topPath.clear();
            m_top.Reset(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!m_top.IsOpen()) {
                error = LastSystemError();
                return false;
            }
            m_topPath = top;
        }
        BeneathResult opened = OpenFolderBeneath(m_top.Get(), relative, false);
        if (opened.error == ELOOP) {
            error = OwnError(kDeleteThroughLinkText);
            at = PathBeneath(top, opened.stopped);
            return false;
        }
        if (opened.error) {
            error = ErrorFromNumber(opened.error);
            return false;
        }
        m_fd = std::move(opened.folder);
        m_path = path;
        return true;
    }
    int Fd() const { return m_fd.Get(); }

private:
    const std::string m_comparedFolder;
    std::string m_topPath;
    UniqueFd m_top;
    std::string m_path;
    UniqueFd m_fd;
};

class DeleteRun {
public:
    explicit DeleteRun(FileOperationContext& context)
        : m_context(context), m_folder(context.Request().comparedFolder) {}
    void Run();

private:
    Outcome DeleteOne(const std::string& path, std::uint64_t& size, SystemError& error, std::string& at);

    FileOperationContext& m_context;
    DeleteFolder m_folder;
    Trash& m_trash{m_context.Session().Trashes()}; // the command's
    bool m_bPermanentToAll = false;
};

Outcome DeleteRun::DeleteOne(const std::string& path, std::uint64_t& size, SystemError& error,
                             std::string& at) {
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
    if (!m_folder.Open(slash == 0 ? std::string("/") : path.substr(0, slash), error, at))
        return Outcome::Failed;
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
    RunDeleteItems(m_context, [this](const std::string& path, std::uint64_t& size, SystemError& error,
                                     std::string& at) { return DeleteOne(path, size, error, at); });
    m_trash.Flush();
}

} // namespace

void RunDeleteItems(FileOperationContext& context, const DeleteOneFile& deleteOne,
                    const std::function<bool()>& ended) {
    const FileOperationRequest& request = context.Request();
    if (request.items.empty())
        return;
    if (!context.HasFlag(FOF_NOCONFIRMATION) &&
        !context.Prompts().ConfirmDelete(request.items.size(), !context.HasFlag(FOF_ALLOWUNDO))) {
        context.MarkAborted();
        return;
    }
    for (const FileOperationItem& item : request.items) {
        if (!context.ReportProgress(item.source))
            break;
        std::uint64_t size = 0;
        for (;;) {
            SystemError error;
            std::string at = item.source;
            const Outcome outcome = deleteOne(item.source, size, error, at);
            if (outcome == Outcome::Done)
                context.CountDone();
            if (outcome != Outcome::Failed)
                break;
            if (context.ReportError(at, error) != ErrorAnswer::Retry)
                break;
        }
        if (ended && ended())
            context.Stop(); // told once, the request ends
        if (context.Stopped())
            break;
        context.FinishFile(size);
    }
}

void RunDeleteRequest(FileOperationContext& context) {
    DeleteRun(context).Run();
}
