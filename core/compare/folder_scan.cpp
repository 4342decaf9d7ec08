#include "core/compare/folder_scan.h"

#include "core/compare/compare_host.h"
#include "core/compare/file_row_store.h"
#include "core/compare/filter_patterns.h"
#include "core/compare/scan_side.h"
#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "core/system/directory_search.h"
#include "core/system/file_time.h"
#include "core/system/name_order.h"
#include "core/system/path_join.h"
#include "core/system/user_locale.h"
#include "core/system/wildcard.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

namespace {

// Files accepted into entry lists since the program started; paces the message pump.
std::uint64_t g_nAcceptedFiles = 0;

bool IsDotName(const std::string& name) {
    return name[0] == '.';
}

int CompareKeys(std::string_view a, std::string_view b) {
    int result = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (result != 0)
        return result;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// One side's names in name order, each with its sort key. The keys of a listing's entries are made once,
// even when several patterns match the same entry.
class SortedNames {
public:
    struct Item {
        std::uint32_t keyStart;
        std::uint32_t keyLength;
        std::uint32_t entry; // index into the listing's entries
        FileTimeValue value;
    };

    void Reset(std::size_t entryCount) {
        m_keys.clear();
        m_items.clear();
        m_index.clear();
        m_entryKeys.assign(entryCount, kNoKey);
    }

    // Adds a name. A donor, when given, is the other side's list: a name it holds with the same bytes
    // takes its key from there rather than having it made again.
    void Add(const NameOrder& order, const std::string& name, std::uint32_t entry, FileTimeValue value,
             const SortedNames* donor = nullptr) {
        if (m_entryKeys[entry].first == kNoKey.first) {
            std::string_view key;
            if (!donor || (key = donor->FindKey(name)).empty()) {
                order.MakeKey(name, m_scratch);
                key = m_scratch;
            }
            m_entryKeys[entry] = {static_cast<std::uint32_t>(m_keys.size()),
                                  static_cast<std::uint32_t>(key.size())};
            m_keys += key;
        }
        auto [start, length] = m_entryKeys[entry];
        m_items.push_back({start, length, entry, value});
    }

    // Sorts by name; equal names keep the order in which they came (the order of the patterns), and
    // different names that the comparison finds equal are ordered by their bytes so the result is stable.
    void Sort(const std::vector<FolderListing::Entry>& entries) {
        std::stable_sort(m_items.begin(), m_items.end(), [&](const Item& a, const Item& b) {
            int byKey = CompareKeys(Key(a), Key(b));
            if (byKey != 0)
                return byKey < 0;
            return entries[a.entry].name < entries[b.entry].name;
        });
    }

    std::string_view Key(const Item& item) const { return {m_keys.data() + item.keyStart, item.keyLength}; }
    const std::vector<Item>& Items() const { return m_items; }

    // Builds the index by name bytes that FindKey uses; entries are the listing the items point into.
    void IndexNames(const std::vector<FolderListing::Entry>& entries) {
        m_pIndexedEntries = &entries;
        std::size_t size = 16;
        while (size < 2 * m_items.size())
            size *= 2;
        m_index.assign(size, 0);
        for (std::uint32_t i = 0; i < m_items.size(); ++i) {
            std::size_t slot = std::hash<std::string_view>()(entries[m_items[i].entry].name) & (size - 1);
            while (m_index[slot] != 0)
                slot = (slot + 1) & (size - 1);
            m_index[slot] = i + 1;
        }
    }

    // The key of a name with exactly these bytes, or an empty view.
    std::string_view FindKey(std::string_view name) const {
        if (m_index.empty())
            return {};
        std::size_t mask = m_index.size() - 1;
        for (std::size_t slot = std::hash<std::string_view>()(name) & mask; m_index[slot] != 0;
             slot = (slot + 1) & mask) {
            const Item& item = m_items[m_index[slot] - 1];
            if ((*m_pIndexedEntries)[item.entry].name == name)
                return Key(item);
        }
        return {};
    }

private:
    static constexpr std::pair<std::uint32_t, std::uint32_t> kNoKey{UINT32_MAX, 0};
    std::string m_keys;
    std::string m_scratch;
    std::vector<Item> m_items;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_entryKeys;
    std::vector<std::uint32_t> m_index; // item number + 1 by hash of the name, 0 for a free slot
    const std::vector<FolderListing::Entry>* m_pIndexedEntries = nullptr;
};

// Walks the merge of two name-ordered lists: both(i, j) for equal names, sourceOnly(i), targetOnly(j).
// Each returns false to end the walk.
template <typename Both, typename SourceOnly, typename TargetOnly>
void MergeByName(const SortedNames& source, const SortedNames& target, Both both, SourceOnly sourceOnly,
                 TargetOnly targetOnly) {
    const auto& left = source.Items();
    const auto& right = target.Items();
    std::size_t i = 0, j = 0;
    bool going = true;
    while (going && (i < left.size() || j < right.size())) {
        if (i < left.size() && j < right.size()) {
            int order = CompareKeys(source.Key(left[i]), target.Key(right[j]));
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

// A folder pair whose sub-folder pairs are being visited, in order.
struct PairInProgress {
    std::vector<SubFolderPair> subFolders;
    std::size_t next = 0;
};

class FolderScan {
public:
    FolderScan(CompareHost& host, const std::string& filter, const std::string& sourceFolder,
               const std::string& targetFolder)
        : m_host(host), m_rows(host.Rows()), m_names(UserCollationLocale()),
          m_patterns(SplitFilterPatterns(filter)), m_source(sourceFolder), m_target(targetFolder) {
        m_source.Chain().SetPartner(&m_target.Chain());
        m_target.Chain().SetPartner(&m_source.Chain());
    }

    // Compares the top folder pair and, depth first, every sub-folder pair below it. Throws std::bad_alloc
    // when memory runs out.
    void Run();

private:
    // Pumps messages; false when the window is going away and the scan must unwind.
    bool Pump() {
        m_host.PumpMessages();
        if (m_host.IsClosing())
            m_bStopped = true;
        return !m_bStopped;
    }

    // Lists the rows of the folder pair the two sides are in; with "Recurse sub-folders", starts the visit
    // of its sub-folder pairs and returns true.
    bool ComparePair();
    bool ListFiles(std::optional<FolderListing>& listing, SortedNames& names, const SortedNames* donor);
    void ListSubFolders(std::optional<FolderListing>& listing, SortedNames& names, const SortedNames* donor);
    bool AppendRow(const FolderTexts& folders, const std::string* sourceName, FileTimeValue sourceValue,
                   const std::string* targetName, FileTimeValue targetValue);
    bool AppendHeaderRow(const FolderTexts& folders, std::int32_t direction);
    // Appends a row for the record; -1, with the comparison stopped, when the list takes no more rows.
    int InsertRow(CFileItem* item);

    CompareHost& m_host;
    FileRowStore& m_rows;
    NameOrder m_names;
    FileTimeConverter m_times;
    std::vector<std::string> m_patterns;
    ScanSide m_source;
    ScanSide m_target;
    std::vector<PairInProgress> m_pairs;
    SortedNames m_sourceNames;
    SortedNames m_targetNames;
    bool m_bLongDates = false;
    bool m_bStopped = false;
};

bool FolderScan::ListFiles(std::optional<FolderListing>& listing, SortedNames& names,
                           const SortedNames* donor) {
    auto& entries = listing->Entries();
    names.Reset(entries.size());
    for (const std::string& pattern : m_patterns) {
        if (pattern.empty())
            continue;
        for (std::uint32_t index = 0; index < entries.size(); ++index) {
            FolderListing::Entry& entry = entries[index];
            if (IsDotName(entry.name) || !MatchesWildcard(entry.name, pattern))
                continue;
            if (listing->Classify(entry) != FolderListing::Kind::File)
                continue;
            if (++g_nAcceptedFiles % 5 == 0 && !Pump())
                return false;
            names.Add(m_names, entry.name, index, m_times.ValueOf(entry.lastWrite), donor);
        }
    }
    names.Sort(entries);
    return true;
}

void FolderScan::ListSubFolders(std::optional<FolderListing>& listing, SortedNames& names,
                                const SortedNames* donor) {
    if (!listing) {
        names.Reset(0);
        return;
    }
    auto& entries = listing->Entries();
    names.Reset(entries.size());
    for (std::uint32_t index = 0; index < entries.size(); ++index) {
        FolderListing::Entry& entry = entries[index];
        if (!IsDotName(entry.name) && listing->Classify(entry) == FolderListing::Kind::Folder)
            names.Add(m_names, entry.name, index, 0, donor);
    }
    names.Sort(entries);
}

int FolderScan::InsertRow(CFileItem* item) {
    // A record or texts that found no room, or a row store that could not grow, is memory run out.
    if (!item)
        throw std::bad_alloc();
    int row = m_rows.InsertRow();
    if (row >= 0) {
        m_rows.SetItemData(row, item);
        return row;
    }
    if (!m_rows.IsFull())
        throw std::bad_alloc();
    // Nothing more can be listed: the message is shown once and the comparison ends here.
    m_host.ReportInsertFailed();
    m_bStopped = true;
    return -1;
}

bool FolderScan::AppendHeaderRow(const FolderTexts& folders, std::int32_t direction) {
    CFileItem* item = m_rows.NewFileItem(folders, {}, {}, direction);
    if (InsertRow(item) < 0)
        return false;
    item->m_bFolderRow = 1;
    return true;
}

bool FolderScan::AppendRow(const FolderTexts& folders, const std::string* sourceName,
                           FileTimeValue sourceValue, const std::string* targetName,
                           FileTimeValue targetValue) {
    std::int32_t direction = !sourceName ? DIR_TO_SOURCE : !targetName ? DIR_TO_TARGET : DIR_NONE;
    CFileItem* item = m_rows.NewFileItem(folders, sourceName ? *sourceName : std::string_view(),
                                         targetName ? *targetName : std::string_view(), direction);
    int row = InsertRow(item);
    if (row < 0)
        return false;
    item->m_bLongDates = m_bLongDates ? 1 : 0;
    if (sourceName) {
        item->m_strSourceDate.value = sourceValue;
        ++m_rows.m_nSourceFiles;
    }
    if (targetName) {
        item->m_strTargetDate.value = targetValue;
        ++m_rows.m_nTargetFiles;
    }
    if (sourceName && targetName) {
        if (sourceValue == targetValue) {
            m_rows.SetMarkText(row, "=");
            return true;
        }
        m_rows.SetMarkText(row, sourceValue < targetValue ? "<" : ">");
        item->m_nDirection = sourceValue < targetValue ? DIR_TO_SOURCE : DIR_TO_TARGET;
    }
    m_rows.SetTagMark(row, TAG_ON);
    return true;
}

bool FolderScan::ComparePair() {
    std::uint32_t filterSetting;
    bool recurse;
    {
        CRegistryKey options(SettingsKeys::Options);
        filterSetting = options.ReadDword(OptionsSettings::FilterSetting.name);
        // After Stop Compare no further folder pair is listed.
        if (!m_host.IsComparing() || m_host.IsClosing()) {
            m_bStopped = true;
            return false;
        }
        recurse = m_host.IsRecurseChecked();
        options.WriteDword(OptionsSettings::Recurse.name, recurse ? 1 : 0);
        m_bLongDates = options.ReadDword(OptionsSettings::LongDates.name) != 0;
    }
    if (!Pump())
        return false;

    std::optional<FolderListing> source, target;
    if (m_source.IsPresent())
        source.emplace(m_source.IsOpen() ? m_source.Handle() : -1);
    if (m_target.IsPresent())
        target.emplace(m_target.IsOpen() ? m_target.Handle() : -1);
    m_sourceNames.Reset(0);
    m_targetNames.Reset(0);
    if (source && !ListFiles(source, m_sourceNames, nullptr))
        return false;
    // Most target names are the source's names: the target side borrows their keys.
    if (source && target)
        m_sourceNames.IndexNames(source->Entries());
    if (target && !ListFiles(target, m_targetNames, source ? &m_sourceNames : nullptr))
        return false;

    m_host.ShowSourceStatus(m_source.Folder());
    m_host.ShowTargetStatus(m_target.Folder());

    bool sourceHasFiles = !m_sourceNames.Items().empty();
    bool targetHasFiles = !m_targetNames.Items().empty();
    if (sourceHasFiles || targetHasFiles) {
        FolderTexts folders = m_rows.AddFolderTexts(m_source.Folder(), m_target.Folder());
        if (recurse && !AppendHeaderRow(folders, sourceHasFiles ? DIR_TO_TARGET : DIR_TO_SOURCE))
            return false;
        bool listPairs = filterSetting == FILTER_ALL || filterSetting == FILTER_MATCHING;
        bool listSingles = filterSetting == FILTER_ALL || filterSetting == FILTER_UNMATCHED;
        static const std::vector<FolderListing::Entry> kNoEntries;
        const auto& sourceEntries = source ? source->Entries() : kNoEntries;
        const auto& targetEntries = target ? target->Entries() : kNoEntries;
        const auto& left = m_sourceNames.Items();
        const auto& right = m_targetNames.Items();
        MergeByName(
            m_sourceNames, m_targetNames,
            [&](std::size_t i, std::size_t j) {
                return !listPairs || AppendRow(folders, &sourceEntries[left[i].entry].name, left[i].value,
                                               &targetEntries[right[j].entry].name, right[j].value);
            },
            [&](std::size_t i) {
                return !listSingles ||
                       AppendRow(folders, &sourceEntries[left[i].entry].name, left[i].value, nullptr, 0);
            },
            [&](std::size_t j) {
                return !listSingles ||
                       AppendRow(folders, nullptr, 0, &targetEntries[right[j].entry].name, right[j].value);
            });
        if (m_bStopped)
            return false;
    }
    m_host.RepaintRows();
    if (!recurse)
        return false;

    ListSubFolders(source, m_sourceNames, nullptr);
    if (source && target)
        m_sourceNames.IndexNames(source->Entries());
    ListSubFolders(target, m_targetNames, source ? &m_sourceNames : nullptr);
    PairInProgress pair;
    auto subFolder = [](std::optional<FolderListing>& listing, const SortedNames::Item& item) {
        const FolderListing::Entry& entry = listing->Entries()[item.entry];
        return SubFolder{entry.name, entry.isLink, entry.target};
    };
    const auto& left = m_sourceNames.Items();
    const auto& right = m_targetNames.Items();
    MergeByName(
        m_sourceNames, m_targetNames,
        [&](std::size_t i, std::size_t j) {
            pair.subFolders.push_back({subFolder(source, left[i]), subFolder(target, right[j])});
            return true;
        },
        [&](std::size_t i) {
            pair.subFolders.push_back({subFolder(source, left[i]), {}});
            return true;
        },
        [&](std::size_t j) {
            pair.subFolders.push_back({{}, subFolder(target, right[j])});
            return true;
        });
    m_pairs.push_back(std::move(pair));
    return true;
}

void FolderScan::Run() {
    if (!ComparePair())
        return;
    while (!m_pairs.empty() && !m_bStopped) {
        PairInProgress& parent = m_pairs.back();
        if (parent.next == parent.subFolders.size()) {
            m_pairs.pop_back();
            // Back up to the parent pair, unless this was the top folder pair.
            if (!m_pairs.empty()) {
                m_source.Leave();
                m_target.Leave();
            }
            continue;
        }
        // A sub-folder that one side lacks is looked for under the other side's name.
        const SubFolderPair& pair = parent.subFolders[parent.next++];
        const SubFolder& source = pair.source.name.empty() ? pair.target : pair.source;
        const SubFolder& target = pair.target.name.empty() ? pair.source : pair.target;
        m_source.Enter(source.name, !pair.source.name.empty() && source.link, source.target);
        m_target.Enter(target.name, !pair.target.name.empty() && target.link, target.target);
        // A pair of which neither side could be entered lists nothing.
        if (!(m_source.IsOpen() || m_target.IsOpen()) || !ComparePair()) {
            m_source.Leave();
            m_target.Leave();
        }
    }
}

} // namespace

void CompareFolderPair(CompareHost& host, const std::string& sourceFolder, const std::string& targetFolder,
                       const std::string& filter) {
    bool outOfMemory = false;
    try {
        FolderScan scan(host, filter, sourceFolder, targetFolder);
        scan.Run();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (const std::length_error&) {
        outOfMemory = true;
    }
    // Reported once the scan's own memory is given back, so that the message has room to show.
    if (outOfMemory)
        host.ReportOutOfMemory();
}
