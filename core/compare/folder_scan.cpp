#include "core/compare/folder_scan.h"

#include "core/compare/compare_host.h"
#include "core/compare/file_row_store.h"
#include "core/compare/filter_patterns.h"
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
#include <optional>

namespace {

// Files accepted into entry lists since the program started; paces the message pump.
std::uint64_t g_nAcceptedFiles = 0;

// How many levels of each side keep their folder open during the walk below them.
constexpr std::size_t kMaxOpenDepth = 128;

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
template <typename Both, typename SourceOnly, typename TargetOnly>
void MergeByName(const SortedNames& source, const SortedNames& target, Both both, SourceOnly sourceOnly,
                 TargetOnly targetOnly) {
    const auto& left = source.Items();
    const auto& right = target.Items();
    std::size_t i = 0, j = 0;
    while (i < left.size() || j < right.size()) {
        if (i < left.size() && j < right.size()) {
            int order = CompareKeys(source.Key(left[i]), target.Key(right[j]));
            if (order == 0)
                both(i++, j++);
            else if (order < 0)
                sourceOnly(i++);
            else
                targetOnly(j++);
        } else if (i < left.size()) {
            sourceOnly(i++);
        } else {
            targetOnly(j++);
        }
    }
}

struct SubFolderPair {
    std::string sourceName;
    std::string targetName;
};

class FolderScan {
public:
    FolderScan(CompareHost& host, const std::string& filter)
        : m_host(host), m_rows(host.Rows()), m_names(UserCollationLocale()),
          m_patterns(SplitFilterPatterns(filter)) {}

    // The parents, when given, are the open listings of the folders one level up, and the names are the
    // folders' names inside them.
    void ComparePair(const std::string& sourceFolder, const std::string& targetFolder,
                     const FolderListing* sourceParent = nullptr, const std::string& sourceName = {},
                     const FolderListing* targetParent = nullptr, const std::string& targetName = {});

private:
    // Pumps messages; false when the window is going away and the scan must unwind.
    bool Pump() {
        m_host.PumpMessages();
        if (m_host.IsClosing())
            m_bAbandoned = true;
        return !m_bAbandoned;
    }

    bool ListFiles(std::optional<FolderListing>& listing, SortedNames& names, const SortedNames* donor);
    void ListSubFolders(std::optional<FolderListing>& listing, const std::vector<FolderIdentity>& path,
                        SortedNames& names, const SortedNames* donor);
    void AppendRow(const FolderTexts& folders, const std::string* sourceName, FileTimeValue sourceValue,
                   const std::string* targetName, FileTimeValue targetValue);
    void AppendHeaderRow(const FolderTexts& folders, std::int32_t direction);

    CompareHost& m_host;
    FileRowStore& m_rows;
    NameOrder m_names;
    FileTimeConverter m_times;
    std::vector<std::string> m_patterns;
    std::vector<FolderIdentity> m_sourcePath;
    std::vector<FolderIdentity> m_targetPath;
    SortedNames m_sourceNames;
    SortedNames m_targetNames;
    bool m_bLongDates = false;
    bool m_bAbandoned = false;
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

void FolderScan::ListSubFolders(std::optional<FolderListing>& listing,
                                const std::vector<FolderIdentity>& path, SortedNames& names,
                                const SortedNames* donor) {
    if (!listing) {
        names.Reset(0);
        return;
    }
    auto& entries = listing->Entries();
    names.Reset(entries.size());
    for (std::uint32_t index = 0; index < entries.size(); ++index) {
        FolderListing::Entry& entry = entries[index];
        if (IsDotName(entry.name) || listing->Classify(entry) != FolderListing::Kind::Folder)
            continue;
        if (entry.isLink && std::find(path.begin(), path.end(), entry.target) != path.end())
            continue;
        names.Add(m_names, entry.name, index, 0, donor);
    }
    names.Sort(entries);
}

void FolderScan::AppendHeaderRow(const FolderTexts& folders, std::int32_t direction) {
    CFileItem* item = m_rows.NewFileItem(folders, {}, {}, direction);
    int row = item ? m_rows.InsertRow() : -1;
    if (row < 0) {
        m_host.ReportInsertFailed();
        return;
    }
    m_rows.SetItemData(row, item);
    item->m_bFolderRow = 1;
}

void FolderScan::AppendRow(const FolderTexts& folders, const std::string* sourceName,
                           FileTimeValue sourceValue, const std::string* targetName,
                           FileTimeValue targetValue) {
    std::int32_t direction = !sourceName ? DIR_TO_SOURCE : !targetName ? DIR_TO_TARGET : DIR_NONE;
    CFileItem* item = m_rows.NewFileItem(folders, sourceName ? *sourceName : std::string_view(),
                                         targetName ? *targetName : std::string_view(), direction);
    int row = item ? m_rows.InsertRow() : -1;
    if (row < 0) {
        m_host.ReportInsertFailed();
        return;
    }
    m_rows.SetItemData(row, item);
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
            return;
        }
        m_rows.SetMarkText(row, sourceValue < targetValue ? "<" : ">");
        item->m_nDirection = sourceValue < targetValue ? DIR_TO_SOURCE : DIR_TO_TARGET;
    }
    m_rows.SetTagMark(row, TAG_ON);
}

void FolderScan::ComparePair(const std::string& sourceFolder, const std::string& targetFolder,
                             const FolderListing* sourceParent, const std::string& sourceName,
                             const FolderListing* targetParent, const std::string& targetName) {
    std::uint32_t filterSetting;
    bool recurse;
    {
        CRegistryKey options(SettingsKeys::Options);
        filterSetting = options.ReadDword(OptionsSettings::FilterSetting.name);
        if (!m_host.IsComparing() || m_host.IsClosing())
            return;
        recurse = m_host.IsRecurseChecked();
        options.WriteDword(OptionsSettings::Recurse.name, recurse ? 1 : 0);
        m_bLongDates = options.ReadDword(OptionsSettings::LongDates.name) != 0;
    }
    if (!Pump())
        return;

    std::optional<FolderListing> source, target;
    if (!sourceFolder.empty())
        source.emplace(sourceFolder, sourceParent, sourceName);
    if (!targetFolder.empty())
        target.emplace(targetFolder, targetParent, targetName);
    m_sourceNames.Reset(0);
    m_targetNames.Reset(0);
    if (source && !ListFiles(source, m_sourceNames, nullptr))
        return;
    // Most target names are the source's names: the target side borrows their keys.
    if (source && target)
        m_sourceNames.IndexNames(source->Entries());
    if (target && !ListFiles(target, m_targetNames, source ? &m_sourceNames : nullptr))
        return;

    m_host.ShowSourceStatus(sourceFolder);
    m_host.ShowTargetStatus(targetFolder);

    bool sourceHasFiles = !m_sourceNames.Items().empty();
    bool targetHasFiles = !m_targetNames.Items().empty();
    if (sourceHasFiles || targetHasFiles) {
        FolderTexts folders = m_rows.AddFolderTexts(sourceFolder, targetFolder);
        if (recurse)
            AppendHeaderRow(folders, sourceHasFiles ? DIR_TO_TARGET : DIR_TO_SOURCE);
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
                if (listPairs)
                    AppendRow(folders, &sourceEntries[left[i].entry].name, left[i].value,
                              &targetEntries[right[j].entry].name, right[j].value);
            },
            [&](std::size_t i) {
                if (listSingles)
                    AppendRow(folders, &sourceEntries[left[i].entry].name, left[i].value, nullptr, 0);
            },
            [&](std::size_t j) {
                if (listSingles)
                    AppendRow(folders, nullptr, 0, &targetEntries[right[j].entry].name, right[j].value);
            });
    }
    m_host.RepaintRows();
    if (!recurse)
        return;

    // The folders on the current path of each side, for recognising links that lead back up.
    bool sourceOnPath = source && source->IsOpen();
    bool targetOnPath = target && target->IsOpen();
    if (sourceOnPath)
        m_sourcePath.push_back(source->Identity());
    if (targetOnPath)
        m_targetPath.push_back(target->Identity());
    ListSubFolders(source, m_sourcePath, m_sourceNames, nullptr);
    if (source && target)
        m_sourceNames.IndexNames(source->Entries());
    ListSubFolders(target, m_targetPath, m_targetNames, source ? &m_sourceNames : nullptr);
    std::vector<SubFolderPair> subFolders;
    {
        auto name = [](std::optional<FolderListing>& listing, const SortedNames::Item& item) {
            return listing->Entries()[item.entry].name;
        };
        const auto& left = m_sourceNames.Items();
        const auto& right = m_targetNames.Items();
        MergeByName(
            m_sourceNames, m_targetNames,
            [&](std::size_t i, std::size_t j) {
                subFolders.push_back({name(source, left[i]), name(target, right[j])});
            },
            [&](std::size_t i) {
                subFolders.push_back({name(source, left[i]), {}});
            },
            [&](std::size_t j) {
                subFolders.push_back({{}, name(target, right[j])});
            });
    }
    // Each level keeps its folders open so that the sub-folders open by name; past a depth that could
    // run out of file handles, they open by path.
    bool holdFolders = m_sourcePath.size() + m_targetPath.size() < 2 * kMaxOpenDepth;
    for (std::optional<FolderListing>* listing : {&source, &target}) {
        if (*listing && holdFolders)
            (*listing)->DropEntries();
        else
            listing->reset();
    }

    for (const SubFolderPair& pair : subFolders) {
        std::string newSource, newTarget;
        if (!sourceFolder.empty()) {
            newSource = sourceFolder;
            AppendBackslash(newSource);
            newSource += pair.sourceName.empty() ? pair.targetName : pair.sourceName;
        }
        if (!targetFolder.empty()) {
            newTarget = targetFolder;
            AppendBackslash(newTarget);
            newTarget += pair.targetName.empty() ? pair.sourceName : pair.targetName;
        }
        const std::string& sourceChild = pair.sourceName.empty() ? pair.targetName : pair.sourceName;
        const std::string& targetChild = pair.targetName.empty() ? pair.sourceName : pair.targetName;
        ComparePair(newSource, newTarget, source ? &*source : nullptr, sourceChild,
                    target ? &*target : nullptr, targetChild);
        if (m_bAbandoned)
            break;
    }
    if (sourceOnPath)
        m_sourcePath.pop_back();
    if (targetOnPath)
        m_targetPath.pop_back();
}

} // namespace

void CompareFolderPair(CompareHost& host, const std::string& sourceFolder, const std::string& targetFolder,
                       const std::string& filter) {
    FolderScan scan(host, filter);
    scan.ComparePair(sourceFolder, targetFolder);
}
