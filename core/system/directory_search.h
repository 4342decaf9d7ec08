#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// Identity of a folder on disk, for recognising a folder that was entered before by another path.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// When a folder's entries last changed: a listing read before either time moved may be out of date.
struct FolderStamp {
    timespec modified{};
    timespec changed{};
    bool operator==(const FolderStamp& other) const {
        return modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// The entries of one open folder, read once (one getdents stream) and searched by pattern as often as
// needed. Each entry is stat'ed at most once, and only when a search needs what only a stat tells: a
// file's last-write time, or what a link or an entry of unknown type is. A folder that cannot be read to
// its end is a failed search: it has no entries. Names are the bytes the file system returned, kept one
// after another in one buffer, so an entry costs eight bytes beside its name.
class FolderListing {
public:
    // Other: neither a regular file nor a folder (a FIFO, a socket, a device), also through a link.
    enum class Kind : unsigned char { Unknown, File, Folder, Other, Gone };

    struct Entry {
        std::uint32_t nameStart = 0;
        std::uint16_t nameLength = 0;
        unsigned char type = DT_UNKNOWN; // d_type from the directory stream
        Kind kind = Kind::Unknown;
    };

    // Reads the entries of the folder open as folder (nothing for -1). The handle stays the caller's and
    // must stay open while entries are classified. keepReading(bytes held) is asked between reads of the
    // stream; when it answers false the listing ends there, empty.
    template <typename KeepReading> FolderListing(int folder, KeepReading keepReading) : m_folder(folder) {
        if (folder >= 0)
            Read(
                [](void* context, std::size_t bytes) { return (*static_cast<KeepReading*>(context))(bytes); },
                &keepReading);
    }
    explicit FolderListing(int folder) : FolderListing(folder, [](std::size_t) { return true; }) {}
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    std::vector<Entry>& Entries() { return m_entries; }
    std::string_view Name(const Entry& entry) const {
        return {m_names.data() + entry.nameStart, entry.nameLength};
    }
    // The names, each followed by a NUL, in the order of the entries.
    std::string& Names() { return m_names; }
    // Whether the folder was read to its end.
    bool Complete() const { return m_bComplete; }

    // Finds out whether the entry is a file, a folder or neither, following symbolic links; an entry whose
    // stat fails (vanished, broken link, no permission) becomes Gone. The entry keeps its kind, so a later
    // call costs nothing; a file's last-write time (UTC) is given only by the call that finds it out.
    Kind Classify(Entry& entry, timespec* lastWrite = nullptr);
    // Whether a classified entry is a symbolic link, and for a link to a folder, that folder.
    bool IsLink(const Entry& entry) const { return entry.type == DT_LNK; }
    FolderIdentity LinkTarget(const Entry& entry);

    // Bytes held for the entries and their names.
    std::size_t MemoryUsed() const {
        return m_entries.capacity() * sizeof(Entry) + m_names.capacity() +
               m_linkTargets.capacity() * sizeof(m_linkTargets[0]);
    }

private:
    void Read(bool (*keepReading)(void*, std::size_t), void* context);

    int m_folder;
    bool m_bComplete = true;
    std::vector<Entry> m_entries;
    std::string m_names;
    std::vector<std::pair<std::uint32_t, FolderIdentity>> m_linkTargets; // by entry index, once sorted
    bool m_bLinkTargetsSorted = true;
};
