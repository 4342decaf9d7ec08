#include "core/fileops/destination_folder_cache.h"

#include "core/fileops/folder_beneath.h"
#include "core/fileops/hidden_temporary.h"
#include "core/system/folder_paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

} // namespace

bool SplitDestination(const FileOperationItem& item, std::string& folderPath, std::string& name,
                      CopyFailure& failure, bool remoteSource) {
    const std::string& destination = item.destination;
    if (!IsFullPath(destination)) {
        failure = {destination.empty() ? item.source : destination, OwnError(kNoDestinationFolderText)};
        return false;
    }
    if (!remoteSource && !IsFullPath(item.source)) {
        failure = {item.source, OwnError(kNotFullPathText)};
        return false;
    }
    std::size_t slash = destination.rfind('/');
    folderPath = slash == 0 ? std::string("/") : destination.substr(0, slash);
    name = destination.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        failure = {destination, ErrorFromNumber(EISDIR)};
        return false;
    }
    return true;
}

DestinationFolderCache::DestinationFolderCache(FileOperationContext& context,
                                               std::function<void()> beforeQuestion)
    : m_context(context), m_beforeQuestion(std::move(beforeQuestion)),
      m_destinationFolder(WithoutEndSlashes(context.Request().destinationFolder)),
      m_compared(!context.Request().comparedFolder.empty()),
      m_topFolder(m_compared ? WithoutEndSlashes(context.Request().comparedFolder) : m_destinationFolder) {}

// Opens the top folder, or its nearest folder that exists while it is missing, by its path once per
// request; false, with failure set, when neither can be had.
bool DestinationFolderCache::OpenRoot(CopyFailure& failure) {
    if (!m_rootLooked) {
        m_rootLooked = true;
        std::string path = m_topFolder;
        if (!IsFullPath(m_destinationFolder)) {
            m_rootFailure = {m_destinationFolder, OwnError(kNoDestinationFolderText)};
        } else {
            for (;;) {
                m_root.Reset(::open(path.c_str(), kFolderFlags));
                if (m_root.IsOpen() || errno != ENOENT || path == "/")
                    break;
                path = ParentFolder(path);
            }
            if (m_root.IsOpen())
                m_rootPath = path;
            else
                m_rootFailure = {path, LastSystemError()};
        }
    }
    failure = m_rootFailure;
    return m_root.IsOpen();
}

DestinationFolder* DestinationFolderCache::Open(const std::string& path, CopyFailure& failure, bool mayAsk) {
    if (auto found = m_folders.find(path); found != m_folders.end()) {
        m_lastFolder = path;
        return &found->second;
    }
    if (m_refusedFolders.contains(path))
        return nullptr;
    std::string ignored, relative;
    if (!PathBelow(path, m_destinationFolder, ignored)) {
        failure = {path, OwnError(kOutsideDestinationText)};
        return nullptr;
    }
    if (!PathBelow(path, m_topFolder, ignored)) {
        failure = {path, OwnError(kOutsideComparedFolderText)};
        return nullptr;
    }
    if (!OpenRoot(failure)) {
        if (failure.path.empty())
            failure.path = path;
        return nullptr;
    }
    PathBelow(path, m_rootPath, relative);
    BeneathResult opened = OpenFolderBeneath(m_root.Get(), relative, false);
    if (opened.missing) {
        if (!m_newFolderToAll && !m_context.HasFlag(FOF_NOCONFIRMMKDIR)) {
            if (!mayAsk)
                return nullptr;
            m_beforeQuestion();
            if (m_context.Stopped())
                return nullptr;
            auto decision = m_context.Decide(m_context.Prompts().ConfirmNewFolder(path), m_newFolderToAll);
            if (decision == FileOperationContext::Decision::Skip)
                m_refusedFolders.insert(path);
            if (decision != FileOperationContext::Decision::Go)
                return nullptr;
        }
        opened = OpenFolderBeneath(m_root.Get(), relative, true);
    }
    struct stat info;
    if (opened.error || ::fstat(opened.folder.Get(), &info) != 0) {
        const std::string at = opened.error ? PathBeneath(m_rootPath, opened.stopped) : path;
        SystemError error = ErrorFromNumber(opened.error ? opened.error : errno);
        if (opened.error == ELOOP)
            error = m_compared ? OwnError(kCopyThroughLinkText) : OwnError(kFolderIsLinkText);
        failure = {at, std::move(error)};
        return nullptr;
    }
    if (m_cleanedFolders.insert(path).second)
        RemoveLeftoverTemporaries(opened.folder.Get());
    m_lastFolder = path;
    DestinationFolder& folder = m_folders[path];
    folder.fd = std::move(opened.folder);
    folder.device = info.st_dev;
    folder.number = m_foldersOpened++;
    return &folder;
}

void DestinationFolderCache::CloseIdle() {
    std::erase_if(m_folders, [this](const auto& entry) {
        const DestinationFolder& folder = entry.second;
        return folder.pendingCopies == 0 && !folder.renamedInto && !folder.beingFlushed &&
               entry.first != m_lastFolder;
    });
}
