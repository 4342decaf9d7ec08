#include "core/compare/pair_listing.h"

#include "core/system/name_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

// The keys of a sorted list's every step-th item: all of them for a short list, for a long one few enough
// that holding them beside the other side's listing costs little. The keys between are made again when a
// target name must be placed among them.
struct KeySample {
    std::uint32_t step = 1;
    std::string keys;
    std::vector<std::uint32_t> starts;
    std::size_t MemoryUsed() const { return keys.capacity() + starts.capacity() * sizeof starts[0]; }
};

namespace {

// Lists up to this long keep every key; longer ones one in kSampleStep.
constexpr std::size_t kWholeKeys = 1024;
constexpr std::uint32_t kSampleStep = 32;
constexpr std::uint32_t kNotMade = UINT32_MAX;

// Where a name the source side does not hold with the same bytes goes among that side's sorted names:
// before item `at`, the first that does not come before it, and whether that item's name equals it.
struct Place {
    std::uint32_t item;     // the target side's item
    std::uint32_t keyStart; // its key
    std::uint32_t at;
    bool equal;
};

// Finds places among the source side's sorted items from the sample, making the keys between its keys as
// they are needed. The places asked for come in name order, so the keys made last are the ones asked for
// again.
template <typename Item> class SourcePlaces {
public:
    SourcePlaces(const SideListing& listing, const std::vector<Item>& items, const KeySample& sample,
                 const NameOrder& order)
        : m_listing(listing), m_items(items), m_sample(sample), m_order(order) {}

    Place Find(const char* key, std::string_view name) {
        const std::size_t count = m_items.size();
        const std::size_t step = m_sample.step;
        // The first sampled item that does not come before the name, then the first item between the one
        // sampled before it and it.
        std::size_t low = 0, high = m_sample.starts.size();
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            if (CompareAt(middle * step, key, name) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        std::size_t first = low == 0 ? 0 : (low - 1) * step + 1;
        high = std::min(low * step, count);
        while (first < high) {
            const std::size_t middle = (first + high) / 2;
            if (CompareAt(middle, key, name) < 0)
                first = middle + 1;
            else
                high = middle;
        }
        const bool equal = first < count && CompareAt(first, key, name) == 0;
        return {0, 0, static_cast<std::uint32_t>(first), equal};
    }

private:
    int CompareAt(std::size_t index, const char* key, std::string_view name) {
        const int result = std::strcmp(KeyAt(index), key);
        return result != 0 ? result : m_order.CompareTied(m_listing.NameOf(m_items[index]), name);
    }

    const char* KeyAt(std::size_t index) {
        const std::size_t step = m_sample.step;
        if (index % step == 0)
            return m_sample.keys.c_str() + m_sample.starts[index / step];
        const std::size_t first = index - index % step;
        if (first != m_nMadeFrom) {
            m_nMadeFrom = first;
            m_made.clear();
            m_madeStarts.assign(step, kNotMade);
        }
        std::uint32_t& start = m_madeStarts[index - first];
        if (start == kNotMade) {
            start = static_cast<std::uint32_t>(m_made.size());
            m_order.AppendKey(m_listing.NameOf(m_items[index]), m_made);
        }
        return m_made.c_str() + start;
    }

    const SideListing& m_listing;
    const std::vector<Item>& m_items;
    const KeySample& m_sample;
    const NameOrder& m_order;
    // The keys made between two sampled items, from the item after the first of them.
    std::size_t m_nMadeFrom = SIZE_MAX;
    std::string m_made;
    std::vector<std::uint32_t> m_madeStarts;
};

} // namespace

bool PairListing::Read(ListingSource sourceFolder, ListingSource targetFolder,
                       const std::vector<std::string>& patterns, bool withFolders, const NameOrder& order,
                       ListingProgress& progress) {
    if (!source.Read(sourceFolder, patterns, withFolders, order, nullptr, progress))
        return false;
    const KeySample files = source.SampleKeys(source.m_files, order);
    const KeySample folders = source.SampleKeys(source.m_folders, order);
    std::string().swap(source.m_keys);
    progress.SideDone(source.MemoryUsed() + files.MemoryUsed() + folders.MemoryUsed());
    if (!target.Read(targetFolder, patterns, withFolders, order, &source, progress)) {
        Clear();
        return false;
    }
    SideListing::Rank(source, source.m_files, files, target, target.m_files, order);
    SideListing::Rank(source, source.m_folders, folders, target, target.m_folders, order);
    std::string().swap(target.m_keys);
    return true;
}

// Takes the sample while the keys are there, and gives each run of equal names its number in the rank
// field, which from here holds no key.
template <typename Item> KeySample SideListing::SampleKeys(std::vector<Item>& items, const NameOrder& order) {
    KeySample sample;
    sample.step = items.size() > kWholeKeys ? kSampleStep : 1;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < items.size(); i += sample.step)
        bytes += std::strlen(KeyOf(items[i])) + 1;
    sample.keys.reserve(bytes);
    sample.starts.reserve((items.size() + sample.step - 1) / sample.step);
    std::uint32_t run = 0;
    const char* lastKey = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const char* key = KeyOf(items[i]);
        if (i % sample.step == 0) {
            sample.starts.push_back(static_cast<std::uint32_t>(sample.keys.size()));
            sample.keys.append(key, std::strlen(key) + 1);
        }
        if (lastKey && (std::strcmp(key, lastKey) != 0 ||
                        order.CompareTied(NameOf(items[i]), NameOf(items[i - 1])) != 0))
            ++run;
        lastKey = key;
        items[i].rank = run;
    }
    return sample;
}

// Gives the names of both sides their ranks: the source side's runs of equal names in order, with the
// target side's names that no source name equals between them, then sorts the target side by rank.
template <typename Item>
void SideListing::Rank(const SideListing& source, std::vector<Item>& left, const KeySample& sample,
                       SideListing& target, std::vector<Item>& right, const NameOrder& order) {
    // The target side's names with keys of their own, in name order, and their places.
    std::vector<Place> places;
    for (std::uint32_t j = 0; j < right.size(); ++j)
        if (!(right[j].rank & kBorrowed))
            places.push_back({j, right[j].rank, 0, false});
    std::sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
        const int result = target.CompareByKey(right[a.item], right[b.item], order);
        return result != 0 ? result < 0 : target.NameOf(right[a.item]) < target.NameOf(right[b.item]);
    });
    SourcePlaces<Item> finder(source, left, sample, order);
    for (Place& place : places) {
        const Place found = finder.Find(target.KeyOf(right[place.item]), target.NameOf(right[place.item]));
        place.at = found.at;
        place.equal = found.equal;
    }

    // Before each run of source names, the target names that come before it and equal none: a rank for
    // each run of equal ones among them. Then the run's rank, for the target names that equal it too.
    std::uint32_t ranks = 0; // ranks given so far
    std::size_t k = 0;
    std::uint32_t lastRun = 0;
    for (std::size_t i = 0; i <= left.size(); ++i) {
        if (i == 0 || i == left.size() || left[i].rank != lastRun) {
            const char* lastKey = nullptr;
            std::string_view lastName;
            for (; k < places.size() && places[k].at == i && !places[k].equal; ++k) {
                const char* key = target.m_keys.c_str() + places[k].keyStart;
                const std::string_view name = target.NameOf(right[places[k].item]);
                if (!lastKey || std::strcmp(key, lastKey) != 0 || order.CompareTied(name, lastName) != 0)
                    ++ranks;
                lastKey = key;
                lastName = name;
                right[places[k].item].rank = ranks - 1;
            }
            if (i < left.size())
                ++ranks;
        }
        if (i == left.size())
            break;
        lastRun = left[i].rank;
        left[i].rank = ranks - 1;
        for (; k < places.size() && places[k].at == i && places[k].equal; ++k)
            right[places[k].item].rank = ranks - 1;
    }
    for (Item& item : right)
        if (item.rank & kBorrowed)
            item.rank = left[item.rank & ~kBorrowed].rank;
    std::sort(right.begin(), right.end(), [&](const Item& a, const Item& b) {
        return a.rank != b.rank ? a.rank < b.rank : target.NameOf(a) < target.NameOf(b);
    });
}
