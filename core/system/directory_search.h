#pragma once

#include <ctime>
#include <dirent.h>
#include <string>
#include <sys/types.h>
#include <vector>

// Identity of a folder on disk, for recognising a folder that was entered before by another path.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// The entries of one open folder, read once (one getdents stream) and searched by pattern as often as
// needed. Each entry is stat'ed at most once, and only when a search needs what only a stat tells: a
// file's last-write time, or what a link or an entry of unknown type is. A folder that cannot be read to
// its end is a failed search: it has no entries. Names are the bytes the file system returned.
class FolderListing {
public:
    // Other: neither a regular file nor a folder (a FIFO, a socket, a device), also through a link.
    enum class Kind : unsigned char { Unknown, File, Folder, Other, Gone };

    struct Entry {
        std::string name;
        unsigned char type = DT_UNKNOWN; // d_type from the directory stream
        Kind kind = Kind::Unknown;
        bool isLink = false;   // a symbolic link (known once the entry was classified)
        timespec lastWrite{};  // UTC, for files
        FolderIdentity target; // for folders reached through a link
    };

    // Reads the entries of the folder open as folder (nothing for -1). The handle stays the caller's and
    // must stay open while entries are classified.
    explicit FolderListing(int folder);
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    std::vector<Entry>& Entries() { return m_entries; }

    // Finds out whether the entry is a file, a folder or neither, following symbolic links; an entry whose
    // stat fails (vanished, broken link, no permission) becomes Gone. A file gets its last-write time.
    Kind Classify(Entry& entry);

private:
    int m_folder;
    std::vector<Entry> m_entries;
};
