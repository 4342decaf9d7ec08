#pragma once

#include <ctime>
#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Identity of a folder on disk, for recognising a link that leads back to a folder on the current path.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// The entries of one folder, read once (one getdents stream) and searched by pattern as often as needed.
// Each entry is stat'ed at most once, and only when a search needs what only a stat tells: a file's
// last-write time, or what a link or an entry of unknown type is. A folder that cannot be opened or read
// to its end is a failed search: it has no entries. Names are the bytes the file system returned.
class FolderListing {
public:
    enum class Kind : unsigned char { Unknown, File, Folder, Gone };

    struct Entry {
        std::string name;
        unsigned char type = DT_UNKNOWN; // d_type from the directory stream
        Kind kind = Kind::Unknown;
        bool isLink = false;   // a symbolic link (known once the entry was classified)
        timespec lastWrite{};  // UTC, for files
        FolderIdentity target; // for folders reached through a link
    };

    // Opens the folder by its path, or, when an open parent listing is given, by its name inside that
    // parent, which spares the file system walking the whole path again.
    explicit FolderListing(const std::string& folder, const FolderListing* parent = nullptr,
                           const std::string& name = {});
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    bool IsOpen() const { return m_pDir != nullptr; }
    // The identity of the listed folder itself (meaningful when IsOpen()).
    const FolderIdentity& Identity() const { return m_identity; }

    std::vector<Entry>& Entries() { return m_entries; }
    // Frees the entries; the folder stays open for listing its sub-folders by name.
    void DropEntries() { std::vector<Entry>().swap(m_entries); }

    // Finds out whether the entry is a file or a folder, following symbolic links; an entry whose stat
    // fails (vanished, broken link, no permission) becomes Gone. A file gets its last-write time.
    Kind Classify(Entry& entry);

private:
    DIR* m_pDir = nullptr;
    FolderIdentity m_identity;
    std::vector<Entry> m_entries;
};
