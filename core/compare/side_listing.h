#pragma once

#include "core/system/directory_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

class NameOrder;

// What a listing reports as it goes, and where it is told to stop: the walk pumps messages, a read-ahead
// worker counts and looks for the end of the comparison.
class ListingProgress {
public:
    // One more file accepted; false ends the listing.
    virtual bool Accepted() = 0;
    // Asked between reads and stats, with the bytes the listing holds by then; false ends the listing.
    virtual bool KeepGoing(std::size_t bytesHeld) = 0;

protected:
    ~ListingProgress() = default;
};

// One side of a folder pair as the walk pairs it: the files the patterns accept (an item for each match,
// so a file that two patterns match is there twice) and the sub-folders, each list in name order, with
// every name's sort key. It keeps only names, keys and times, a few bytes beside each name, and nothing
// of the folder it was read from, so it can be made ahead of the walk on another thread.
class SideListing {
public:
    struct Name {
        std::uint32_t nameStart = 0;
        std::uint32_t keyStart = 0;
        std::uint16_t nameLength = 0;
        std::uint16_t keyLength = 0;
    };
    struct File : Name {
        // The last-write time in whole seconds (UTC), kept in two halves so an item needs no padding. The
        // walk makes the time value: the C library's local-time calls take a lock that workers would
        // fight over.
        std::uint32_t seconds[2] = {};
        timespec LastWrite() const {
            std::int64_t result;
            std::memcpy(&result, seconds, sizeof result);
            return {static_cast<time_t>(result), 0};
        }
    };
    struct Folder : Name {
        std::uint32_t link = 0; // 1 + the index of the link's target folder, 0 for a folder reached directly
    };

    // Lists the folder open as folder (-1 lists nothing) with the filter's patterns: the files, and the
    // sub-folders too when withFolders. A donor, when given, is the other side's listing: a name it holds
    // with the same bytes takes its key from there rather than having it made again. False when progress
    // ended the listing; the listing is then empty.
    bool Read(int folder, const std::vector<std::string>& patterns, bool withFolders, const NameOrder& order,
              const class KeyDonor* donor, ListingProgress& progress);

    const std::vector<File>& Files() const { return m_files; }
    const std::vector<Folder>& Folders() const { return m_folders; }
    std::string_view NameOf(const Name& item) const {
        return {m_names.data() + item.nameStart, item.nameLength};
    }
    std::string_view KeyOf(const Name& item) const { return {m_keys.data() + item.keyStart, item.keyLength}; }
    bool IsLink(const Folder& folder) const { return folder.link != 0; }
    FolderIdentity LinkTarget(const Folder& folder) const {
        return folder.link ? m_linkTargets[folder.link - 1] : FolderIdentity{};
    }

    // Bytes held.
    std::size_t MemoryUsed() const;
    void Clear();

private:
    bool ReadFiles(FolderListing& listing, const std::vector<std::string>& patterns, const NameOrder& order,
                   const KeyDonor* donor, ListingProgress& progress);
    bool ReadFolders(FolderListing& listing, const NameOrder& order, const KeyDonor* donor,
                     ListingProgress& progress);
    // Gives the item the key of its name, from the donor or made here.
    void AddKey(Name& item, std::string_view name, const NameOrder& order, const KeyDonor* donor);

    std::string m_names; // the folder's names, each followed by a NUL
    std::string m_keys;
    std::string m_scratch;
    std::vector<File> m_files;
    std::vector<Folder> m_folders;
    std::vector<FolderIdentity> m_linkTargets;
};

// An index by name bytes over one side's listing, so that the other side can take the keys of names it
// shares with it.
class KeyDonor {
public:
    explicit KeyDonor(const SideListing& listing);
    // The key of a name with exactly these bytes, or an empty view.
    std::string_view FindKey(std::string_view name) const;

private:
    const SideListing::Name& Item(std::uint32_t slot) const;

    const SideListing& m_listing;
    // By hash of the name: 0 for a free slot, 1 + a file's index, or 1 + the file count + a folder's index.
    std::vector<std::uint32_t> m_slots;
};

// Orders two sort keys as the name order does: by their bytes, a shorter key first on a common prefix.
inline int CompareKeys(std::string_view a, std::string_view b) {
    int result = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (result != 0)
        return result;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Walks the merge of two name-ordered lists of items: both(i, j) for equal names, sourceOnly(i),
// targetOnly(j). Each returns false to end the walk.
template <typename Item, typename Both, typename SourceOnly, typename TargetOnly>
void MergeByName(const SideListing& source, const std::vector<Item>& left, const SideListing& target,
                 const std::vector<Item>& right, Both both, SourceOnly sourceOnly, TargetOnly targetOnly) {
    std::size_t i = 0, j = 0;
    bool going = true;
    while (going && (i < left.size() || j < right.size())) {
        if (i < left.size() && j < right.size()) {
            int order = CompareKeys(source.KeyOf(left[i]), target.KeyOf(right[j]));
            if (order == 0)
                going = both(i++, j++);
            else if (order < 0)
                going = sourceOnly(i++);
            else
                going = targetOnly(j++);
        } else if (i < left.size()) {
            going = sourceOnly(i++);
        } else {
            going = targetOnly(j++);
        }
    }
}

// A sub-folder as one side's listing has it; an empty name where that side has no such sub-folder.
struct SubFolder {
    std::string name;
    bool link = false;
    FolderIdentity target;
};

struct SubFolderPair {
    SubFolder source;
    SubFolder target;
};

// The sub-folder pairs of a folder pair, in the order the walk visits them.
std::vector<SubFolderPair> PairSubFolders(const SideListing& source, const SideListing& target);
