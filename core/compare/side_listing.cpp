#include "core/compare/side_listing.h"

#include "core/compare/remote_folder_listing.h"
#include "core/system/name_order.h"
#include "core/system/wildcard.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

// An index by name bytes over the source side's sorted listing, so that the target side can take the
// keys of names it shares with it.
class NameIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    explicit NameIndex(const SideListing& listing);
    // The index of the file, or of the folder, with exactly these bytes; kNone where there is none.
    std::uint32_t Find(std::string_view name, bool folder) const;

private:
    const SideListing& m_listing;
    // By hash of the name: 0 for a free slot, 1 + a file's index, or 1 + the file count + a folder's index.
    std::vector<std::uint32_t> m_slots;
};

namespace {

constexpr std::uint32_t kNoItem = UINT32_MAX;
// Entries looked at between two questions whether to go on.
constexpr std::uint32_t kCheckEvery = 32;
// Entries whose keys are seen before the keys' buffer is sized for the whole folder.
constexpr std::uint32_t kKeySample = 64;

bool IsDotName(std::string_view name) {
    return name[0] == '.';
}

// Gives a big buffer's spare room back once it is filled.
template <typename Buffer> void FitTightly(Buffer& buffer) {
    if (buffer.capacity() > 16384 && buffer.capacity() > buffer.size() + buffer.size() / 8)
        buffer.shrink_to_fit();
}

} // namespace

NameIndex::NameIndex(const SideListing& listing) : m_listing(listing) {
    const auto& files = listing.Files();
    const std::size_t items = files.size() + listing.Folders().size();
    std::size_t size = 16;
    while (size < 2 * items)
        size *= 2;
    m_slots.assign(size, 0);
    for (std::uint32_t i = 0; i < items; ++i) {
        const SideListing::Name& item = i < files.size() ? static_cast<const SideListing::Name&>(files[i])
                                                         : listing.Folders()[i - files.size()];
        std::size_t slot = std::hash<std::string_view>()(listing.NameOf(item)) & (size - 1);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & (size - 1);
        m_slots[slot] = i + 1;
    }
}

std::uint32_t NameIndex::Find(std::string_view name, bool folder) const {
    const auto& files = m_listing.Files();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>()(name) & mask; m_slots[slot] != 0;
         slot = (slot + 1) & mask) {
        std::uint32_t index = m_slots[slot] - 1;
        const bool isFolder = index >= files.size();
        if (isFolder != folder)
            continue;
        if (isFolder)
            index -= static_cast<std::uint32_t>(files.size());
        const SideListing::Name& item =
            isFolder ? static_cast<const SideListing::Name&>(m_listing.Folders()[index]) : files[index];
        if (m_listing.NameOf(item) == name)
            return index;
    }
    return kNone;
}

bool SideListing::Read(ListingSource folder, const std::vector<std::string>& patterns, bool withFolders,
                       const NameOrder& order, const SideListing* source, ListingProgress& progress) {
    Clear();
    if (folder.remote) {
        const bool read = ReadEntries(*folder.remote, patterns, withFolders, order, source, progress);
        folder.remote->Clear();
        return read;
    }
    FolderListing listing(folder.folder, [&](std::size_t bytes) { return progress.KeepGoing(bytes); });
    if (!listing.Complete() && !progress.KeepGoing(0))
        return false;
    return ReadEntries(listing, patterns, withFolders, order, source, progress);
}

template <typename Listing>
bool SideListing::ReadEntries(Listing& listing, const std::vector<std::string>& patterns, bool withFolders,
                              const NameOrder& order, const SideListing* source, ListingProgress& progress) {
    // A big folder's working memory is mostly its names and keys: each buffer is made the size it needs
    // before the next grows, rather than up to twice that.
    FitTightly(listing.Names());
    FitTightly(listing.Entries());
    {
        std::optional<NameIndex> index;
        if (source)
            index.emplace(*source);
        const NameIndex* sourceIndex = index ? &*index : nullptr;
        if (!ReadFiles(listing, patterns, order, sourceIndex, progress) ||
            (withFolders && !ReadFolders(listing, order, sourceIndex, progress))) {
            Clear();
            return false;
        }
    }
    m_names = std::move(listing.Names());
    std::vector<FolderListing::Entry>().swap(listing.Entries());
    FitTightly(m_keys);
    FitTightly(m_files);
    FitTightly(m_folders);
    if (!source) {
        SortByKey(m_files, order);
        SortByKey(m_folders, order);
    }
    return true;
}

template <typename Listing>
bool SideListing::ReadFiles(Listing& listing, const std::vector<std::string>& patterns,
                            const NameOrder& order, const NameIndex* source, ListingProgress& progress) {
    auto& entries = listing.Entries();
    // A file that a second pattern matches again takes the item that the first one made.
    std::vector<std::uint32_t> firstItem;
    const auto patternCount =
        std::count_if(patterns.begin(), patterns.end(), [](const std::string& p) { return !p.empty(); });
    if (patternCount > 1)
        firstItem.assign(entries.size(), kNoItem);
    if (patternCount == 1)
        m_files.reserve(entries.size());
    for (const std::string& pattern : patterns) {
        if (pattern.empty())
            continue;
        for (std::uint32_t index = 0; index < entries.size(); ++index) {
            if (index % kCheckEvery == 0 && !progress.KeepGoing(listing.MemoryUsed() + MemoryUsed()))
                return false;
            auto& entry = entries[index];
            const std::string_view name = listing.Name(entry);
            if (IsDotName(name) || !MatchesWildcard(name, pattern))
                continue;
            timespec lastWrite{};
            if (listing.Classify(entry, &lastWrite) != Listing::Kind::File)
                continue;
            if (!progress.Accepted())
                return false;
            if (!firstItem.empty() && firstItem[index] != kNoItem) {
                m_files.push_back(m_files[firstItem[index]]);
                continue;
            }
            if (!firstItem.empty())
                firstItem[index] = static_cast<std::uint32_t>(m_files.size());
            RoomForKey(name.size(), index, entries.size());
            File& file = m_files.emplace_back();
            file.nameStart = entry.nameStart;
            // A time's fraction plays no part in its value.
            const std::int64_t seconds = lastWrite.tv_sec;
            std::memcpy(file.seconds, &seconds, sizeof seconds);
            AddKey(file, name, order, source, false);
        }
        m_nKeysBefore = m_keys.size();
    }
    return true;
}

template <typename Listing>
bool SideListing::ReadFolders(Listing& listing, const NameOrder& order, const NameIndex* source,
                              ListingProgress& progress) {
    auto& entries = listing.Entries();
    for (std::uint32_t index = 0; index < entries.size(); ++index) {
        if (index % kCheckEvery == 0 && !progress.KeepGoing(listing.MemoryUsed() + MemoryUsed()))
            return false;
        auto& entry = entries[index];
        const std::string_view name = listing.Name(entry);
        if (IsDotName(name) || listing.Classify(entry) != Listing::Kind::Folder)
            continue;
        RoomForKey(name.size(), index, entries.size());
        Folder& folder = m_folders.emplace_back();
        folder.nameStart = entry.nameStart;
        if (listing.IsLink(entry)) {
            m_linkTargets.push_back(listing.LinkTarget(entry));
            folder.link = static_cast<std::uint32_t>(m_linkTargets.size());
        }
        AddKey(folder, name, order, source, true);
    }
    return true;
}

void SideListing::RoomForKey(std::size_t nameLength, std::uint32_t index, std::size_t entries) {
    // The collator asks for room for three bytes a character at most, and the key has two more.
    const std::size_t room = 3 * nameLength + 18;
    if (m_keys.size() + room <= m_keys.capacity())
        return;
    // Past the first entries, the keys made so far for the entries seen tell how much the rest will take.
    std::size_t wanted = 2 * m_keys.capacity();
    if (index >= kKeySample) {
        const std::size_t pass = m_keys.size() - m_nKeysBefore;
        const std::size_t expected = m_nKeysBefore + pass * entries / (index + 1) * 17 / 16 + room;
        wanted = std::max(expected, m_keys.size() + m_keys.size() / 4 + room);
    }
    m_keys.reserve(std::max<std::size_t>(wanted, 256));
}

void SideListing::AddKey(Name& item, std::string_view name, const NameOrder& order, const NameIndex* source,
                         bool folder) {
    const std::uint32_t borrowed = source ? source->Find(name, folder) : NameIndex::kNone;
    if (borrowed != NameIndex::kNone) {
        item.rank = kBorrowed | borrowed;
        return;
    }
    if (m_keys.size() >= kBorrowed)
        throw std::length_error("keys");
    item.rank = static_cast<std::uint32_t>(m_keys.size());
    order.AppendKey(name, m_keys);
}

int SideListing::CompareByKey(const Name& a, const Name& b, const NameOrder& order) const {
    const int result = std::strcmp(KeyOf(a), KeyOf(b));
    return result != 0 ? result : order.CompareTied(NameOf(a), NameOf(b));
}

// Sorts by name; names that the comparison finds equal are ordered by their bytes, and the same file that
// two patterns matched is there twice, one beside the other.
template <typename Item> void SideListing::SortByKey(std::vector<Item>& items, const NameOrder& order) {
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        const int result = CompareByKey(a, b, order);
        return result != 0 ? result < 0 : NameOf(a) < NameOf(b);
    });
}

std::size_t SideListing::MemoryUsed() const {
    return sizeof *this + m_names.capacity() + m_keys.capacity() + m_files.capacity() * sizeof(File) +
           m_folders.capacity() * sizeof(Folder) + m_linkTargets.capacity() * sizeof(FolderIdentity);
}

void SideListing::Clear() {
    std::string().swap(m_names);
    std::string().swap(m_keys);
    std::vector<File>().swap(m_files);
    std::vector<Folder>().swap(m_folders);
    std::vector<FolderIdentity>().swap(m_linkTargets);
    m_nKeysBefore = 0;
}

std::vector<SubFolderPair> PairSubFolders(const SideListing& source, const SideListing& target) {
    std::vector<SubFolderPair> pairs;
    auto subFolder = [](const SideListing& listing, const SideListing::Folder& folder) {
        return SubFolder{std::string(listing.NameOf(folder)), listing.IsLink(folder),
                         listing.LinkTarget(folder)};
    };
    const auto& left = source.Folders();
    const auto& right = target.Folders();
    MergeByName(
        left, right,
        [&](std::size_t i, std::size_t j) {
            pairs.push_back({subFolder(source, left[i]), subFolder(target, right[j])});
            return true;
        },
        [&](std::size_t i) {
            pairs.push_back({subFolder(source, left[i]), {}});
            return true;
        },
        [&](std::size_t j) {
            pairs.push_back({{}, subFolder(target, right[j])});
            return true;
        });
    return pairs;
}
