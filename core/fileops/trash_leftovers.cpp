#include "core/fileops/trash_leftovers.h"

#include "core/fileops/trash_info.h"
#include "core/system/directory_search.h"
#include "core/system/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <unordered_set>

namespace {

constexpr off_t kMaxInfoSize = 64 * 1024;

// The info file named infoName when it is one that a run of this program left: its lock taken, nothing
// under name in files/, and the mark read under the lock. The name is removed only while it still leads to
// the file whose lock is held.
void RemoveIfLeft(int filesFd, int infoFd, const std::string& infoName, const std::string& name) {
    UniqueFd info(::openat(infoFd, infoName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat opened, entry, named;
    if (!info.IsOpen() || ::flock(info.Get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(info.Get(), &opened) != 0 ||
        !S_ISREG(opened.st_mode) || opened.st_uid != ::getuid() || opened.st_size > kMaxInfoSize)
        return;
    if (::fstatat(filesFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return;
    std::string text(static_cast<std::size_t>(opened.st_size), '\0');
    if (::pread(info.Get(), text.data(), text.size(), 0) != opened.st_size || !IsOwnTrashInfo(text))
        return;
    if (::fstatat(infoFd, infoName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlinkat(infoFd, infoName.c_str(), 0);
}

} // namespace

const std::string& OwnTrashInfoMark() {
    static const std::string mark = [] {
        struct utsname system {};
        std::string host = ::uname(&system) == 0 ? system.nodename : "";
        for (char& c : host)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = '?';
        return "# Quendril " + host + "\n";
    }();
    return mark;
}

bool IsOwnTrashInfo(std::string_view text) {
    const std::string& mark = OwnTrashInfoMark();
    return text.starts_with("[Trash Info]\n") && text.size() > mark.size() && text.ends_with(mark) &&
           text[text.size() - mark.size() - 1] == '\n';
}

int LockTrashInfo(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
            return 0;
        return errno;
    }
    return 0;
}

void RemoveLeftTrashInfo(int filesFd, int infoFd) {
    UniqueFd infoListing(::openat(infoFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    FolderListing infos(infoListing.IsOpen() ? infoListing.Get() : -1);
    if (infos.Entries().empty())
        return;
    UniqueFd filesListing(::openat(filesFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!filesListing.IsOpen())
        return;
    FolderListing files(filesListing.Get());
    if (!files.Complete())
        return;
    std::unordered_set<std::string_view> filled;
    for (const FolderListing::Entry& entry : files.Entries())
        filled.insert(files.Name(entry));
    for (const FolderListing::Entry& entry : infos.Entries()) {
        const std::string_view infoName = infos.Name(entry);
        if (infoName.size() <= kTrashInfoSuffix.size() || !infoName.ends_with(kTrashInfoSuffix))
            continue;
        const std::string_view name = infoName.substr(0, infoName.size() - kTrashInfoSuffix.size());
        if (!filled.contains(name))
            RemoveIfLeft(filesFd, infoFd, std::string(infoName), std::string(name));
    }
}
