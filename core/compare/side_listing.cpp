#include "core/compare/side_listing.h"

#include "core/system/name_order.h"
#include "core/system/wildcard.h"

#include <algorithm>
#include <functional>

namespace {

constexpr std::uint32_t kNoItem = UINT32_MAX;
// Entries looked at between two questions whether to go on.
constexpr std::uint32_t kCheckEvery = 32;

bool IsDotName(std::string_view name) {
    return name[0] == '.';
}

// Sorts by name; equal names keep the order in which they came (the order of the patterns), and different
// names that the comparison finds equal are ordered by their bytes so the result is stable.
template <typename Item> void SortByName(std::vector<Item>& items, const SideListing& listing) {
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        int byKey = CompareKeys(listing.KeyOf(a), listing.KeyOf(b));
        if (byKey != 0)
            return byKey < 0;
        return listing.NameOf(a) < listing.NameOf(b);
    });
}

// Gives a big buffer's spare room back once it is filled.
template <typename Buffer> void FitTightly(Buffer& buffer) {
    if (buffer.capacity() > 16384 && buffer.capacity() > buffer.size() + buffer.size() / 8)
        buffer.shrink_to_fit();
}

} // namespace

bool SideListing::Read(int folder, const std::vector<std::string>& patterns, bool withFolders,
                       const NameOrder& order, const KeyDonor* donor, ListingProgress& progress) {
    Clear();
    FolderListing listing(folder, [&](std::size_t bytes) { return progress.KeepGoing(bytes); });
    if (!listing.Complete() && !progress.KeepGoing(0))
        return false;
    // A big folder's working memory is mostly its names and keys: each buffer is made the size it needs
    // before the next grows, rather than up to twice that.
    FitTightly(listing.Names());
    FitTightly(listing.Entries());
    m_keys.reserve(2 * listing.Names().size() + 8 * listing.Entries().size());
    if (!ReadFiles(listing, patterns, order, donor, progress) ||
        (withFolders && !ReadFolders(listing, order, donor, progress))) {
        Clear();
        return false;
    }
    m_names = std::move(listing.Names());
    std::vector<FolderListing::Entry>().swap(listing.Entries());
    FitTightly(m_keys);
    FitTightly(m_files);
    FitTightly(m_folders);
    SortByName(m_files, *this);
    SortByName(m_folders, *this);
    std::string().swap(m_scratch);
    return true;
}

bool SideListing::ReadFiles(FolderListing& listing, const std::vector<std::string>& patterns,
                            const NameOrder& order, const KeyDonor* donor, ListingProgress& progress) {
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
            FolderListing::Entry& entry = entries[index];
            const std::string_view name = listing.Name(entry);
            if (IsDotName(name) || !MatchesWildcard(name, pattern))
                continue;
            timespec lastWrite{};
            if (listing.Classify(entry, &lastWrite) != FolderListing::Kind::File)
                continue;
            if (!progress.Accepted())
                return false;
            if (!firstItem.empty() && firstItem[index] != kNoItem) {
                m_files.push_back(m_files[firstItem[index]]);
                continue;
            }
            if (!firstItem.empty())
                firstItem[index] = static_cast<std::uint32_t>(m_files.size());
            File& file = m_files.emplace_back();
            file.nameStart = entry.nameStart;
            file.nameLength = entry.nameLength;
            // A time's fraction plays no part in its value.
            const std::int64_t seconds = lastWrite.tv_sec;
            std::memcpy(file.seconds, &seconds, sizeof seconds);
            AddKey(file, name, order, donor);
        }
    }
    return true;
}

bool SideListing::ReadFolders(FolderListing& listing, const NameOrder& order, const KeyDonor* donor,
                              ListingProgress& progress) {
    auto& entries = listing.Entries();
    for (std::uint32_t index = 0; index < entries.size(); ++index) {
        if (index % kCheckEvery == 0 && !progress.KeepGoing(listing.MemoryUsed() + MemoryUsed()))
            return false;
        FolderListing::Entry& entry = entries[index];
        const std::string_view name = listing.Name(entry);
        if (IsDotName(name) || listing.Classify(entry) != FolderListing::Kind::Folder)
            continue;
        Folder& folder = m_folders.emplace_back();
        folder.nameStart = entry.nameStart;
        folder.nameLength = entry.nameLength;
        if (listing.IsLink(entry)) {
            m_linkTargets.push_back(listing.LinkTarget(entry));
            folder.link = static_cast<std::uint32_t>(m_linkTargets.size());
        }
        AddKey(folder, name, order, donor);
    }
    return true;
}

void SideListing::AddKey(Name& item, std::string_view name, const NameOrder& order, const KeyDonor* donor) {
    std::string_view key;
    if (!donor || (key = donor->FindKey(name)).empty()) {
        order.MakeKey(name, m_scratch);
        key = m_scratch;
    }
    // Names are at most a few hundred bytes, so are their keys.
    key = key.substr(0, UINT16_MAX);
    item.keyStart = static_cast<std::uint32_t>(m_keys.size());
    item.keyLength = static_cast<std::uint16_t>(key.size());
    m_keys.append(key);
}

std::size_t SideListing::MemoryUsed() const {
    return sizeof *this + m_names.capacity() + m_keys.capacity() + m_scratch.capacity() +
           m_files.capacity() * sizeof(File) + m_folders.capacity() * sizeof(Folder) +
           m_linkTargets.capacity() * sizeof(FolderIdentity);
}

void SideListing::Clear() {
    std::string().swap(m_names);
    std::string().swap(m_keys);
    std::vector<File>().swap(m_files);
    std::vector<Folder>().swap(m_folders);
    std::vector<FolderIdentity>().swap(m_linkTargets);
}

KeyDonor::KeyDonor(const SideListing& listing) : m_listing(listing) {
    const std::size_t items = listing.Files().size() + listing.Folders().size();
    std::size_t size = 16;
    while (size < 2 * items)
        size *= 2;
    m_slots.assign(size, 0);
    for (std::uint32_t i = 0; i < items; ++i) {
        const SideListing::Name& item = Item(i + 1);
        std::size_t slot = std::hash<std::string_view>()(listing.NameOf(item)) & (size - 1);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & (size - 1);
        m_slots[slot] = i + 1;
    }
}

const SideListing::Name& KeyDonor::Item(std::uint32_t slot) const {
    const auto& files = m_listing.Files();
    if (slot <= files.size())
        return files[slot - 1];
    return m_listing.Folders()[slot - 1 - files.size()];
}

std::string_view KeyDonor::FindKey(std::string_view name) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>()(name) & mask; m_slots[slot] != 0;
         slot = (slot + 1) & mask) {
        const SideListing::Name& item = Item(m_slots[slot]);
        if (m_listing.NameOf(item) == name)
            return m_listing.KeyOf(item);
    }
    return {};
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
        source, left, target, right,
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
