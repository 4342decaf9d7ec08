#pragma once

#include "core/system/directory_search.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// A remote folder's identity for the rule of folders entered through links: SFTP has no inode numbers, so
// each canonical path (REALPATH) gets a number of its own, on a device no local folder has.
inline constexpr dev_t kRemoteFolderDevice = static_cast<dev_t>(-1);

// The entries of one remote folder in the form the walk reads a local folder in (FolderListing's): names
// as the server sent their bytes, one after another in one buffer, each entry's kind known already (a link
// by what it leads to), a file's last-write time in whole seconds and a link to a folder's target.
class RemoteFolderListing {
public:
    using Entry = FolderListing::Entry;
    using Kind = FolderListing::Kind;

    // Adds an entry; value is a file's last-write time or a folder link's target (its identity's number).
    // A name that is not one name below the folder (".", "..", one with a slash or a NUL) and one too long
    // for an entry are left out. Returns the entry's index, or -1 when it was left out.
    long Add(std::string_view name, Kind kind, bool link, std::uint64_t value = 0);
    // Gives an entry added as Unknown its kind once it is known.
    void Resolve(std::size_t index, Kind kind, std::uint64_t value = 0);

    std::vector<Entry>& Entries() { return m_entries; }
    std::string_view Name(const Entry& entry) const {
        return {m_names.data() + entry.nameStart, entry.nameLength};
    }
    // The names, each followed by a NUL, in the order of the entries.
    std::string& Names() { return m_names; }
    bool Complete() const { return true; }
    Kind Classify(Entry& entry, timespec* lastWrite = nullptr) const;
    bool IsLink(const Entry& entry) const { return entry.type == DT_LNK; }
    FolderIdentity LinkTarget(const Entry& entry) const;
    std::size_t MemoryUsed() const {
        return m_entries.capacity() * sizeof(Entry) + m_names.capacity() +
               m_values.capacity() * sizeof(std::uint64_t);
    }
    void Clear();

private:
    std::uint64_t ValueOf(const Entry& entry) const { return m_values[&entry - m_entries.data()]; }

    std::vector<Entry> m_entries;
    std::string m_names;
    std::vector<std::uint64_t> m_values; // by entry
};
