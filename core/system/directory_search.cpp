#include "core/system/directory_search.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

void FolderListing::Read(bool (*keepReading)(void*, std::size_t), void* context) {
    alignas(dirent64) char buffer[32 * 1024];
    for (;;) {
        if (!keepReading(context, MemoryUsed())) {
            m_bComplete = false;
            break;
        }
        ssize_t size = ::getdents64(m_folder, buffer, sizeof buffer);
        if (size == 0)
            return;
        if (size < 0) {
            if (errno == EINTR)
                continue;
            // A folder that could not be read to its end lists nothing, like one that could not be opened.
            m_bComplete = false;
            break;
        }
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            const std::size_t length = std::strlen(name);
            if (length > UINT16_MAX)
                continue; // no file system names an entry so; it could not be opened by name anyway
            Entry& added = m_entries.emplace_back();
            added.nameStart = static_cast<std::uint32_t>(m_names.size());
            added.nameLength = static_cast<std::uint16_t>(length);
            added.type = entry->d_type;
            m_names.append(name, length + 1);
        }
    }
    std::vector<Entry>().swap(m_entries);
    std::string().swap(m_names);
}

FolderListing::Kind FolderListing::Classify(Entry& entry, timespec* lastWrite) {
    if (entry.kind != Kind::Unknown)
        return entry.kind;
    if (entry.type == DT_DIR)
        return entry.kind = Kind::Folder;
    if (entry.type != DT_REG && entry.type != DT_LNK && entry.type != DT_UNKNOWN)
        return entry.kind = Kind::Other;
    const char* name = m_names.c_str() + entry.nameStart;
    bool isLink = entry.type == DT_LNK;
    struct stat info;
    if (entry.type == DT_UNKNOWN) {
        if (::fstatat(m_folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return entry.kind = Kind::Gone;
        isLink = S_ISLNK(info.st_mode);
    }
    if (isLink ? ::fstatat(m_folder, name, &info, 0) != 0
               : entry.type == DT_REG && ::fstatat(m_folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return entry.kind = Kind::Gone;
    // From here the type tells whether the entry is a link.
    if (S_ISDIR(info.st_mode)) {
        entry.kind = Kind::Folder;
        entry.type = isLink ? DT_LNK : DT_DIR;
        if (isLink) {
            const auto index = static_cast<std::uint32_t>(&entry - m_entries.data());
            m_bLinkTargetsSorted =
                m_bLinkTargetsSorted && (m_linkTargets.empty() || m_linkTargets.back().first < index);
            m_linkTargets.emplace_back(index, FolderIdentity{info.st_dev, info.st_ino});
        }
    } else if (S_ISREG(info.st_mode)) {
        entry.kind = Kind::File;
        entry.type = isLink ? DT_LNK : DT_REG;
        if (lastWrite)
            *lastWrite = info.st_mtim;
    } else {
        entry.kind = Kind::Other;
        entry.type = isLink ? DT_LNK : DT_UNKNOWN;
    }
    return entry.kind;
}

FolderIdentity FolderListing::LinkTarget(const Entry& entry) {
    if (!m_bLinkTargetsSorted) {
        std::sort(m_linkTargets.begin(), m_linkTargets.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        m_bLinkTargetsSorted = true;
    }
    const auto index = static_cast<std::uint32_t>(&entry - m_entries.data());
    auto found = std::lower_bound(m_linkTargets.begin(), m_linkTargets.end(), index,
                                  [](const auto& item, std::uint32_t wanted) { return item.first < wanted; });
    return found != m_linkTargets.end() && found->first == index ? found->second : FolderIdentity{};
}
