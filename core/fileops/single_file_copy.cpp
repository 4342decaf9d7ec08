#include "core/fileops/single_file_copy.h"

#include "core/fileops/file_copy.h"
#include "core/fileops/file_operation_context.h"
#include "core/fileops/folder_beneath.h"
#include "core/system/translation.h"

#include <cerrno>
#include <fcntl.h>

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Opens name in the folder open as folderFd (AT_FDCWD: name is a path); errors name path.
bool OpenSourceAt(int folderFd, const char* name, const std::string& path, OpenedSource& source,
                  CopyFailure& failure) {
    // O_NONBLOCK keeps a FIFO among the sources from hanging the copy.
    source.fd.Reset(::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!source.fd.IsOpen() || ::fstat(source.fd.Get(), &source.info) != 0) {
        failure = {path, LastSystemError()};
        return false;
    }
    if (S_ISDIR(source.info.st_mode)) {
        failure = {path, ErrorFromNumber(EISDIR)};
        return false;
    }
    if (!S_ISREG(source.info.st_mode)) {
        failure = {path, OwnError(kNotRegularFileText)};
        return false;
    }
    return true;
}

} // namespace

bool OpenCopySource(const std::string& path, OpenedSource& source, CopyFailure& failure) {
    return OpenSourceAt(AT_FDCWD, path.c_str(), path, source, failure);
}

CopySourceFolder::CopySourceFolder(const std::string& comparedFolder)
    : m_folder(comparedFolder.empty() ? comparedFolder : WithoutEndSlashes(comparedFolder)) {
    if (m_folder.empty())
        return;
    m_fd.Reset(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_fd.IsOpen())
        m_error = errno;
}

bool CopySourceFolder::Open(const std::string& path, OpenedSource& source, CopyFailure& failure) const {
    if (m_folder.empty())
        return OpenCopySource(path, source, failure);
    const std::size_t slash = path.find_last_of('/');
    std::string relative;
    if (slash == std::string::npos ||
        !PathBelow(slash == 0 ? std::string("/") : path.substr(0, slash), m_folder, relative)) {
        failure = {path, OwnError(kOutsideComparedFolderText)};
        return false;
    }
    if (!m_fd.IsOpen()) {
        failure = {m_folder, ErrorFromNumber(m_error)};
        return false;
    }
    BeneathResult opened = OpenFolderBeneath(m_fd.Get(), relative, false);
    if (opened.error == ELOOP) {
        failure = {PathBeneath(m_folder, opened.stopped), OwnError(kCopyThroughLinkText)};
        return false;
    }
    if (opened.error) {
        failure = {path, ErrorFromNumber(opened.error)};
        return false;
    }
    const std::string name = path.substr(slash + 1);
    return OpenSourceAt(opened.folder.Get(), name.empty() ? "." : name.c_str(), path, source, failure);
}

CopyStep CopyToTemporary(OpenedSource& source, const std::string& sourcePath, const std::string& destination,
                         int folderFd, const std::function<bool(std::uint64_t)>& chunkDone,
                         FinishedCopy& copy, CopyFailure& failure) {
    auto fail = [&](const std::string& path, SystemError error) {
        copy.temporary = HiddenTemporary(); // a failed copy leaves nothing behind
        failure = {path, std::move(error)};
        return CopyStep::Failed;
    };
    if (int error = copy.temporary.Create(folderFd))
        return fail(destination, ErrorFromNumber(error));
    DataCopyResult copied = CopyFileData(source.fd.Get(), copy.temporary.Fd(), source.info, chunkDone);
    if (copied.stopped) {
        copy.temporary = HiddenTemporary();
        return CopyStep::Stopped;
    }
    if (copied.error)
        return fail(copied.writing ? destination : sourcePath, ErrorFromNumber(copied.error));
    // The permission bits and extended attributes are read after the data, so that the check below covers
    // them too.
    if (int error = ReadFileAttributes(source.fd.Get(), source.info, copy.attributes))
        return fail(sourcePath, ErrorFromNumber(error));
    // A file that reports size 0 was read to its end, and what was read is what its copy must hold; any
    // other file is copied up to its size. Either must report the same size, time and mode as before: a
    // file made private meanwhile must not land with the permissions it had.
    const off_t reported = source.info.st_size;
    struct stat after;
    if (::fstat(source.fd.Get(), &after) != 0 || after.st_size != reported ||
        !SameTime(after.st_mtim, source.info.st_mtim) || after.st_mode != source.info.st_mode ||
        (reported != 0 && copied.bytes != static_cast<std::uint64_t>(reported)))
        return fail(sourcePath, OwnError(kSourceChangedText));
    if (reported == 0 && copied.bytes > kUnsizedFileLimit)
        return fail(sourcePath, {0, FormatText(Translate("The file reports no size but reads on past %d MiB"),
                                               static_cast<int>(kUnsizedFileLimit >> 20))});
    source.info.st_size = static_cast<off_t>(copied.bytes);
    if (int error = CopyFileAttributes(copy.temporary.Fd(), source.info, copy.attributes))
        return fail(destination, ErrorFromNumber(error));
    return CopyStep::Done;
}
