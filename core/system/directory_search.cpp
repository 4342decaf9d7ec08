#include "core/system/directory_search.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>

FolderListing::FolderListing(int folder) : m_folder(folder) {
    if (folder < 0)
        return;
    alignas(dirent64) char buffer[32 * 1024];
    for (;;) {
        ssize_t size = ::getdents64(folder, buffer, sizeof buffer);
        if (size == 0)
            return;
        if (size < 0) {
            if (errno == EINTR)
                continue;
            // A folder that could not be read to its end lists nothing, like one that could not be opened.
            m_entries.clear();
            return;
        }
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            m_entries.emplace_back();
            m_entries.back().name = name;
            m_entries.back().type = entry->d_type;
        }
    }
}

FolderListing::Kind FolderListing::Classify(Entry& entry) {
    if (entry.kind != Kind::Unknown)
        return entry.kind;
    if (entry.type == DT_DIR)
        return entry.kind = Kind::Folder;
    if (entry.type != DT_REG && entry.type != DT_LNK && entry.type != DT_UNKNOWN)
        return entry.kind = Kind::Other;
    struct stat info;
    if (entry.type == DT_LNK || entry.type == DT_UNKNOWN) {
        if (entry.type == DT_UNKNOWN) {
            if (::fstatat(m_folder, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                return entry.kind = Kind::Gone;
            entry.isLink = S_ISLNK(info.st_mode);
        } else {
            entry.isLink = true;
        }
        if (entry.isLink && ::fstatat(m_folder, entry.name.c_str(), &info, 0) != 0)
            return entry.kind = Kind::Gone;
    } else if (::fstatat(m_folder, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return entry.kind = Kind::Gone;
    }
    if (S_ISDIR(info.st_mode)) {
        entry.kind = Kind::Folder;
        entry.target = {info.st_dev, info.st_ino};
    } else if (S_ISREG(info.st_mode)) {
        entry.kind = Kind::File;
        entry.lastWrite = info.st_mtim;
    } else {
        entry.kind = Kind::Other;
    }
    return entry.kind;
}
