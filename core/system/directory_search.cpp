#include "core/system/directory_search.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FolderListing::FolderListing(const std::string& folder, const FolderListing* parent,
                             const std::string& name) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    int fd = parent && parent->IsOpen() ? ::openat(::dirfd(parent->m_pDir), name.c_str(), kFlags)
                                        : ::open(folder.c_str(), kFlags);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !(m_pDir = ::fdopendir(fd))) {
        ::close(fd);
        return;
    }
    m_identity = {info.st_dev, info.st_ino};
    errno = 0;
    while (const dirent* entry = ::readdir(m_pDir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        m_entries.emplace_back();
        m_entries.back().name = name;
        m_entries.back().type = entry->d_type;
    }
    if (errno != 0) {
        // A folder that could not be read to its end lists nothing, like one that could not be opened.
        m_entries.clear();
        ::closedir(m_pDir);
        m_pDir = nullptr;
    }
}

FolderListing::~FolderListing() {
    if (m_pDir)
        ::closedir(m_pDir);
}

FolderListing::Kind FolderListing::Classify(Entry& entry) {
    if (entry.kind != Kind::Unknown)
        return entry.kind;
    if (entry.type == DT_DIR) {
        entry.kind = Kind::Folder;
        return entry.kind;
    }
    int dirFd = ::dirfd(m_pDir);
    struct stat info;
    if (entry.type == DT_LNK || entry.type == DT_UNKNOWN) {
        if (entry.type == DT_UNKNOWN) {
            if (::fstatat(dirFd, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                return entry.kind = Kind::Gone;
            entry.isLink = S_ISLNK(info.st_mode);
        } else {
            entry.isLink = true;
        }
        if (entry.isLink && ::fstatat(dirFd, entry.name.c_str(), &info, 0) != 0)
            return entry.kind = Kind::Gone;
    } else if (::fstatat(dirFd, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return entry.kind = Kind::Gone;
    }
    if (S_ISDIR(info.st_mode)) {
        entry.kind = Kind::Folder;
        entry.target = {info.st_dev, info.st_ino};
    } else {
        entry.kind = Kind::File;
        entry.lastWrite = info.st_mtim;
    }
    return entry.kind;
}
