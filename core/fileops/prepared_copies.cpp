#include "core/fileops/prepared_copies.h"

#include "core/fileops/destination_folder_cache.h"
#include "core/fileops/file_stamp.h"
#include "core/fileops/folder_beneath.h"
#include "core/fileops/remote_side.h"
#include "core/fileops/single_file_copy.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <utility>

namespace {

// Copies made ahead hold two descriptors each until their requests run, and only small files go ahead.
constexpr std::size_t kMaxFiles = 64;
constexpr off_t kMaxFileBytes = 256 << 10;

// The existing destination folder at path, reached as the request's folder cache reaches it (from the top
// folder, level by level, without following links); nothing is made.
UniqueFd OpenExistingFolder(const FileOperationRequest& request, const std::string& path) {
    const std::string destination = WithoutEndSlashes(request.destinationFolder);
    const std::string top =
        request.comparedFolder.empty() ? destination : WithoutEndSlashes(request.comparedFolder);
    std::string relative;
    if (!PathBelow(path, destination, relative) || !PathBelow(path, top, relative))
        return UniqueFd();
    UniqueFd topFd(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!topFd.IsOpen())
        return UniqueFd();
    BeneathResult opened = OpenFolderBeneath(topFd.Get(), relative, false);
    return opened.error ? UniqueFd() : std::move(opened.folder);
}

} // namespace

bool CopyNeedsNoQuestion(const FileOperationRequest& request, bool replacesAll, const struct stat* existing,
                         const struct stat& source) {
    if (!S_ISREG(source.st_mode))
        return false;
    if (!existing)
        return true;
    return !S_ISDIR(existing->st_mode) && (replacesAll || (request.flags & FOF_NOCONFIRMATION) != 0) &&
           !IsNewer(existing->st_mtim, source.st_mtim);
}

void PreparedCopies::KeepFor(const std::vector<const FileOperationRequest*>& upcoming) {
    std::erase_if(m_made, [&](const Made& made) {
        return std::ranges::find(upcoming, made.request) == upcoming.end();
    });
}

bool PreparedCopies::Due(const std::vector<const FileOperationRequest*>& upcoming) const {
    return !upcoming.empty() &&
           std::ranges::none_of(m_made, [&](const Made& made) { return made.request == upcoming.front(); });
}

void PreparedCopies::Prepare(const std::vector<const FileOperationRequest*>& upcoming, bool replacesAll) {
    std::size_t budget = kMaxFiles;
    for (const Made& made : m_made)
        budget -= std::min(budget, made.copies.size());
    for (const FileOperationRequest* request : upcoming) {
        if (budget == 0)
            break;
        if (std::ranges::any_of(m_made, [&](const Made& made) { return made.request == request; }))
            continue;
        Made made{request, {}};
        const bool copied = PrepareFor(*request, replacesAll, budget, made.copies);
        m_made.push_back(std::move(made));
        // A copy that failed (a full disk, say) is left to its request to report; nothing more goes ahead.
        if (!copied)
            break;
    }
}

// The request's first files, as long as each needs no question, is small and the budget lasts; false
// when a copy failed.
bool PreparedCopies::PrepareFor(const FileOperationRequest& request, bool replacesAll, std::size_t& budget,
                                std::vector<PreparedCopy>& copies) {
    // Copies to or from a server go their own way, one request at a time.
    RemoteFolder remote;
    std::string error;
    if (request.operation != FO_COPY || IsRemoteFolderText(request.comparedFolder, remote, error) ||
        IsRemoteFolderText(request.sourceComparedFolder, remote, error) ||
        IsRemoteFolderText(request.destinationFolder, remote, error))
        return true;
    const CopySourceFolder sources(request.sourceComparedFolder);
    std::string lastPath;
    std::shared_ptr<const UniqueFd> folder;
    for (std::size_t i = 0; i < request.items.size() && budget > 0; ++i, --budget) {
        const FileOperationItem& item = request.items[i];
        std::string folderPath, name;
        CopyFailure failure;
        if (!SplitDestination(item, folderPath, name, failure))
            return true;
        if (!folder || folderPath != lastPath) {
            lastPath = folderPath;
            folder = std::make_shared<const UniqueFd>(OpenExistingFolder(request, folderPath));
        }
        PreparedCopy copy;
        OpenedSource source;
        if (!folder->IsOpen() || ::fstat(folder->Get(), &copy.folderInfo) != 0 ||
            !sources.Open(item.source, source, failure) || source.info.st_size > kMaxFileBytes)
            return true;
        struct stat existing;
        copy.destinationAbsent = ::fstatat(folder->Get(), name.c_str(), &existing, 0) != 0;
        if ((copy.destinationAbsent && errno != ENOENT) ||
            !CopyNeedsNoQuestion(request, replacesAll, copy.destinationAbsent ? nullptr : &existing,
                                 source.info))
            return true;
        FinishedCopy finished;
        if (CopyToTemporary(
                source, item.source, item.destination, folder->Get(), [](std::uint64_t) { return true; },
                finished, failure) != CopyStep::Done)
            return false;
        copy.index = i;
        copy.folder = folder;
        copy.name = std::move(name);
        copy.source = source.info;
        copy.temporary = std::move(finished.temporary);
        copy.attributes = std::move(finished.attributes);
        copies.push_back(std::move(copy));
    }
    return true;
}

std::vector<GroupFlushWork::File> PreparedCopies::Unflushed() const {
    std::vector<GroupFlushWork::File> files;
    for (const Made& made : m_made)
        for (const PreparedCopy& copy : made.copies)
            if (!copy.flushed)
                files.push_back({copy.temporary.Fd(), copy.folderInfo.st_dev, copy.folder->Get()});
    return files;
}

void PreparedCopies::Flushed(const std::vector<int>& errors) {
    std::size_t next = 0;
    for (Made& made : m_made) {
        for (PreparedCopy& copy : made.copies) {
            if (copy.flushed)
                continue;
            if (next >= errors.size())
                return;
            copy.flushed = errors[next++] == 0;
        }
    }
}

std::vector<PreparedCopy> PreparedCopies::Take(const FileOperationRequest& request) {
    auto found = std::ranges::find_if(m_made, [&](const Made& made) { return made.request == &request; });
    if (found == m_made.end())
        return {};
    std::vector<PreparedCopy> copies = std::move(found->copies);
    m_made.erase(m_made.begin(), found + 1);
    // Only the durable ones, as long as they follow each other from the first file.
    std::size_t durable = 0;
    while (durable < copies.size() && copies[durable].flushed && copies[durable].index == durable)
        ++durable;
    copies.resize(durable);
    return copies;
}
