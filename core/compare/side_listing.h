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

class NameIndex;
class NameOrder;
class RemoteFolderListing;
struct KeySample;

// Where one side of a folder pair is listed from: a local folder open as folder (-1: nothing), or a remote
// folder's entries, which the listing takes.
struct ListingSource {
    ListingSource(int openFolder = -1) : folder(openFolder) {}
    explicit ListingSource(RemoteFolderListing* entries) : remote(entries) {}
    int folder = -1;
    RemoteFolderListing* remote = nullptr;
};

// What a listing reports as it goes, and where it is told to stop: the walk pumps messages, a read-ahead
// worker counts and looks for the end of the comparison.
class ListingProgress {
public:
    // One more file accepted; false ends the listing.
    virtual bool Accepted() = 0;
    // Asked between reads and stats, with the bytes the listing holds by then; false ends the listing.
    virtual bool KeepGoing(std::size_t bytesHeld) = 0;
    // A folder pair's first side is listed and holds these bytes while the second is listed.
    virtual void SideDone(std::size_t) {}

protected:
    ~ListingProgress() = default;
};

// One side of a folder pair as the walk pairs it: the files the patterns accept (an item for each match,
// so a file that two patterns match is there twice) and the sub-folders, each list in name order. It keeps
// only names, times and each name's rank, a few bytes beside each name, and nothing of the folder it was
// read from, so it can be made ahead of the walk on another thread.
//
// A rank stands for a name's place in the name order among the names of both sides of the pair, files and
// folders apart: two items pair exactly when their ranks are equal, and the lower rank comes first. The
// collation keys that give the ranks are held only while the pair is listed.
class SideListing {
public:
    // Items hold no name length: each name ends in a NUL.
    struct Name {
        std::uint32_t nameStart = 0;
        // While the pair is listed, where the name's key is (kBorrowed: the other side's item of that
        // index has the same name); then the rank.
        std::uint32_t rank = 0;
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

    const std::vector<File>& Files() const { return m_files; }
    const std::vector<Folder>& Folders() const { return m_folders; }
    std::string_view NameOf(const Name& item) const { return m_names.c_str() + item.nameStart; }
    bool IsLink(const Folder& folder) const { return folder.link != 0; }
    FolderIdentity LinkTarget(const Folder& folder) const {
        return folder.link ? m_linkTargets[folder.link - 1] : FolderIdentity{};
    }

    // Bytes held.
    std::size_t MemoryUsed() const;
    void Clear();

private:
    friend struct PairListing;
    static constexpr std::uint32_t kBorrowed = 0x80000000;

    // Lists the folder with the filter's patterns: the files, and the sub-folders too when withFolders,
    // with their keys. The source side sorts its lists by name. The target side is given the source side: a
    // name that side holds with the same bytes is not given a key but refers to that side's item. False
    // when progress ended the listing; the listing is then empty.
    bool Read(ListingSource folder, const std::vector<std::string>& patterns, bool withFolders,
              const NameOrder& order, const SideListing* source, ListingProgress& progress);
    // The same from a local or a remote folder's entries.
    template <typename Listing>
    bool ReadEntries(Listing& listing, const std::vector<std::string>& patterns, bool withFolders,
                     const NameOrder& order, const SideListing* source, ListingProgress& progress);
    template <typename Listing>
    bool ReadFiles(Listing& listing, const std::vector<std::string>& patterns, const NameOrder& order,
                   const NameIndex* source, ListingProgress& progress);
    template <typename Listing>
    bool ReadFolders(Listing& listing, const NameOrder& order, const NameIndex* source,
                     ListingProgress& progress);
    // Makes room in the keys' buffer for one more key: for the whole folder once a few keys tell how much
    // that takes, rather than twice what is there each time.
    void RoomForKey(std::size_t nameLength, std::uint32_t index, std::size_t entries);
    // Gives the item the key of its name, or refers it to the source side's item of the same name.
    void AddKey(Name& item, std::string_view name, const NameOrder& order, const NameIndex* source,
                bool folder);
    // An item's own key, while the pair is listed.
    const char* KeyOf(const Name& item) const { return m_keys.c_str() + item.rank; }
    // Two items with keys of their own in name order (zero when their names are equal).
    int CompareByKey(const Name& a, const Name& b, const NameOrder& order) const;
    template <typename Item> void SortByKey(std::vector<Item>& items, const NameOrder& order);

    // Ranking the pair (pair_listing.cpp): the source side's sorted list keeps a sample of its keys and
    // numbers its runs of equal names; the target side's list is ranked against it and sorted by rank.
    template <typename Item> KeySample SampleKeys(std::vector<Item>& items, const NameOrder& order);
    template <typename Item>
    static void Rank(const SideListing& source, std::vector<Item>& left, const KeySample& sample,
                     SideListing& target, std::vector<Item>& right, const NameOrder& order);

    std::string m_names; // the folder's names, each followed by a NUL
    std::string m_keys;  // while the pair is listed: the names' keys, each ending in its only NUL
    std::vector<File> m_files;
    std::vector<Folder> m_folders;
    std::vector<FolderIdentity> m_linkTargets;
    std::size_t m_nKeysBefore = 0; // the keys made before the entries' present pass
};

// Walks the merge of two name-ordered lists of items: both(i, j) for equal names, sourceOnly(i),
// targetOnly(j). Each returns false to end the walk.
template <typename Item, typename Both, typename SourceOnly, typename TargetOnly>
void MergeByName(const std::vector<Item>& left, const std::vector<Item>& right, Both both,
                 SourceOnly sourceOnly, TargetOnly targetOnly) {
    std::size_t i = 0, j = 0;
    bool going = true;
    while (going && (i < left.size() || j < right.size())) {
        if (i < left.size() && j < right.size()) {
            if (left[i].rank == right[j].rank)
                going = both(i++, j++);
            else if (left[i].rank < right[j].rank)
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
    bool operator==(const SubFolder&) const = default;
};

struct SubFolderPair {
    SubFolder source;
    SubFolder target;
    bool operator==(const SubFolderPair&) const = default;
};

// The sub-folder pairs of a folder pair, in the order the walk visits them.
std::vector<SubFolderPair> PairSubFolders(const SideListing& source, const SideListing& target);
