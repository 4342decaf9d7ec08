#include "core/compare/folder_scan.h"

#include "core/compare/compare_host.h"
#include "core/compare/filter_patterns.h"
#include "core/compare/folder_read_ahead.h"
#include "core/compare/read_ahead_workers.h"
#include "core/compare/remote_side.h"
#include "core/compare/scan_side.h"
#include "core/rows/file_row_store.h"
#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "core/system/file_time.h"
#include "core/system/folder_paths.h"
#include "core/system/name_order.h"
#include "core/system/open_file_limit.h"
#include "core/system/path_join.h"
#include "core/system/user_locale.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <time.h>

namespace {

// Files accepted into entry lists since the program started; paces the message pump.
std::uint64_t g_nAcceptedFiles = 0;

// A pump that lasts this long is a pause of the walk (a dialog, or the window held up): what was read
// ahead until its end is read again. Shorter pumps are the walk's usual pace and fall under the listings'
// lifetime.
constexpr std::int64_t kWalkPauseNs = 100'000'000;

// What the walk has of one side now, just before it would list it.
WalkSide ViewOf(const ScanSide& side) {
    WalkSide view;
    view.present = side.IsPresent();
    view.open = side.IsOpen();
    struct stat info;
    if (view.open && ::fstat(side.Handle(), &info) == 0) {
        view.identity = side.Identity();
        view.stamp = {info.st_mtim, info.st_ctim};
    }
    return view;
}

// A folder pair whose sub-folder pairs are being visited, in order.
struct PairInProgress {
    std::shared_ptr<const SubFolderList> subFolders;
    std::size_t next = 0;
    FolderReadAhead::Node* node = nullptr; // its place in the read-ahead, if any
    FolderTexts folders;                   // its folder texts, once made
    bool hasFolders = false;
};

class FolderScan {
public:
    FolderScan(CompareHost& host, const std::string& filter, const std::string& sourceFolder,
               const std::string& targetFolder, RemoteSide* sourceRemote, RemoteSide* targetRemote,
               const ReadAheadTuning& tuning, ReadAheadStatistics* statistics)
        : m_host(host), m_rows(host.Rows()), m_locale(UserCollationLocale()), m_names(m_locale),
          m_patterns(SplitFilterPatterns(filter)),
          m_source(sourceFolder, ReadAheadOf(sourceRemote), TopPathOf(sourceRemote), TopExists(sourceRemote)),
          m_target(targetFolder, ReadAheadOf(targetRemote), TopPathOf(targetRemote), TopExists(targetRemote)),
          m_sourceText(sourceFolder), m_targetText(targetFolder), m_pSourceRemote(sourceRemote),
          m_pTargetRemote(targetRemote), m_tuning(tuning), m_pStatistics(statistics) {
        m_source.Chain().SetPartner(&m_target.Chain());
        m_target.Chain().SetPartner(&m_source.Chain());
        FitChainsToFreeHandles();
    }

    // Compares the top folder pair and, depth first, every sub-folder pair below it. Throws std::bad_alloc
    // when memory runs out.
    void Run();
    // Whether the walk stopped because a folder could not be opened for want of file handles.
    bool RanOutOfHandles() const { return m_bOutOfHandles; }
    // Why the walk stopped on a remote side: its connection's end; empty otherwise.
    const std::string& RemoteEnd() const { return m_remoteEnd; }

private:
    static RemoteReadAhead* ReadAheadOf(RemoteSide* remote) {
        return remote ? remote->readAhead.get() : nullptr;
    }
    static std::string TopPathOf(RemoteSide* remote) { return remote ? remote->topPath : std::string(); }
    static bool TopExists(RemoteSide* remote) { return remote && remote->topExists; }
    // Where a side's current folder is listed from; a remote side's listing is waited for, pumping, and
    // false when the wait stopped or the connection ended.
    bool SourceOf(ScanSide& side, RemoteSide* remote, ListingSource& source);
    // Pumps messages; false when the window is going away and the scan must unwind. A pump that keeps the
    // walk standing still (a dialog open) is a pause: what was read ahead before its end may be stale.
    bool Pump() {
        if (!m_pReadAhead) {
            m_host.PumpMessages();
        } else {
            const std::int64_t start = ListingClock();
            m_host.PumpMessages();
            const std::int64_t end = ListingClock();
            if (end - start >= kWalkPauseNs)
                m_nPauseEnd = end;
        }
        if (m_host.IsClosing())
            m_bStopped = true;
        return !m_bStopped;
    }
    // Counts one more accepted file and pumps after every fifth; false when the scan must unwind.
    bool Accepted() { return ++g_nAcceptedFiles % 5 != 0 || Pump(); }
    // Whether both sides still opened every folder they were to open; a folder left out for want of
    // file handles stops the scan, since what it holds is not known.
    bool HandlesSufficed() {
        if (m_source.RanOutOfHandles() || m_target.RanOutOfHandles())
            m_bOutOfHandles = m_bStopped = true;
        return !m_bOutOfHandles;
    }
    // Keeps the two sides' folder chains to the handles that are free, with some left for the rest of
    // the program.
    void FitChainsToFreeHandles();

    // Lists the rows of the folder pair the two sides are in; with "Recurse sub-folders", starts the visit
    // of its sub-folder pairs and returns true. node is the pair's place in the read-ahead.
    bool ComparePair(FolderReadAhead::Node* node);
    // Lists the pair on this thread, pumping as it goes.
    bool ListHere(PairListing& listing, bool withFolders);
    void StartReadAhead();
    // Goes back up to the parent pair on both sides.
    void LeavePair();
    bool AppendRow(const FolderTexts& folders, std::string_view sourceName, const timespec& sourceTime,
                   std::string_view targetName, const timespec& targetTime, bool hasSource, bool hasTarget);
    bool AppendHeaderRow(const FolderTexts& folders, std::int32_t direction);
    // The folder texts of the pair being compared, each side's as its parent pair's text and what follows;
    // the pairs above it that listed no rows get theirs first.
    FolderTexts PairFolderTexts();
    // Appends a row for the record; -1, with the comparison stopped, when the list takes no more rows.
    int InsertRow(CFileItem* item);

    CompareHost& m_host;
    FileRowStore& m_rows;
    const std::string m_locale;
    NameOrder m_names;
    FileTimeConverter m_times;
    std::vector<std::string> m_patterns;
    ScanSide m_source;
    ScanSide m_target;
    const std::string m_sourceText;
    const std::string m_targetText;
    RemoteSide* m_pSourceRemote;
    RemoteSide* m_pTargetRemote;
    std::string m_remoteEnd;
    const ReadAheadTuning m_tuning;
    ReadAheadStatistics* m_pStatistics;
    std::unique_ptr<FolderReadAhead> m_pReadAhead;
    std::vector<PairInProgress> m_pairs;
    PairListing m_ownListing;
    std::vector<UniqueFd> m_letGo; // handles of folders left, for the read-ahead's workers to close
    std::int64_t m_nPauseEnd = 0;  // when the walk's last pause ended (ListingClock)
    bool m_bLongDates = false;
    bool m_bStopped = false;
    bool m_bOutOfHandles = false;
};

void FolderScan::FitChainsToFreeHandles() {
    constexpr std::size_t kLeftToTheProgram = 16;
    const std::optional<std::size_t> free = FreeFileHandles();
    if (!free)
        return;
    // Each side keeps its deepest folder's handle, which is open already, and half of what is left.
    const std::size_t spare = *free > kLeftToTheProgram ? *free - kLeftToTheProgram : 0;
    for (ScanSide* side : {&m_source, &m_target})
        side->Chain().LimitBudget(1 + spare / 2);
}

void FolderScan::StartReadAhead() {
    const int cores = UsableCores();
    int maxWorkers = WorkersForHandles(FreeFileHandles().value_or(0));
    if (m_tuning.workers != ReadAheadTuning::kAutomatic)
        maxWorkers = std::min(maxWorkers, m_tuning.workers);
    // One core gains nothing from a worker beside the walk, and the read-ahead's bookkeeping alone would
    // cost the walk time: there the walk lists every folder itself, unless workers were asked for.
    if (maxWorkers <= 0 || (cores <= 1 && m_tuning.workers == ReadAheadTuning::kAutomatic))
        return;
    const int workers =
        m_tuning.workers != ReadAheadTuning::kAutomatic
            ? maxWorkers
            : std::min({maxWorkers, kFirstReadAheadWorkers, ReadAheadWorkerCount(cores, 1.0)});
    m_pReadAhead =
        std::make_unique<FolderReadAhead>(m_sourceText, m_targetText, m_patterns, m_locale, &m_names, workers,
                                          maxWorkers, m_tuning.budgetBytes, m_pStatistics);
    m_letGo.reserve(FolderReadAhead::kHandlesClosedLater);
    // The walk lists few folders itself now: it opens the others only to pass through them.
    for (ScanSide* side : {&m_source, &m_target}) {
        side->Chain().LetGoInto(&m_letGo);
        side->Chain().OpenForPassingOnly();
    }
}

void FolderScan::LeavePair() {
    m_source.Leave();
    m_target.Leave();
    if (m_pReadAhead && m_letGo.size() + 2 > m_letGo.capacity())
        m_pReadAhead->CloseLater(m_letGo);
}

bool FolderScan::SourceOf(ScanSide& side, RemoteSide* remote, ListingSource& source) {
    source = ListingSource();
    // A side that is there but could not be entered lists nothing.
    if (!side.IsOpen())
        return true;
    if (!remote) {
        source = ListingSource(side.ListingHandle());
        return true;
    }
    const auto keepWaiting = [this] { return Pump() && m_host.IsComparing(); };
    switch (remote->readAhead->Take(side.RemotePath(), remote->listing, keepWaiting)) {
    case RemoteReadAhead::Result::Listed:
        source = ListingSource(&remote->listing);
        return true;
    case RemoteReadAhead::Result::Unreadable:
        return true;
    case RemoteReadAhead::Result::Broken:
        m_remoteEnd = remote->connection->EndMessage();
        break;
    case RemoteReadAhead::Result::Stopped:
        break;
    }
    m_bStopped = true;
    return false;
}

bool FolderScan::ListHere(PairListing& listing, bool withFolders) {
    class WalkProgress : public ListingProgress {
    public:
        explicit WalkProgress(FolderScan& scan) : m_scan(scan) {}
        bool Accepted() override { return m_scan.Accepted(); }
        bool KeepGoing(std::size_t) override { return true; }

    private:
        FolderScan& m_scan;
    } progress(*this);
    const std::int64_t wallStart = ClockNanoseconds(CLOCK_MONOTONIC);
    const std::int64_t cpuStart = ClockNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    ListingSource source, target;
    if (!SourceOf(m_source, m_pSourceRemote, source) || !SourceOf(m_target, m_pTargetRemote, target) ||
        !HandlesSufficed() || !listing.Read(source, target, m_patterns, withFolders, m_names, progress))
        return false;
    if (m_pReadAhead)
        m_pReadAhead->NoteWalkListing(ClockNanoseconds(CLOCK_MONOTONIC) - wallStart,
                                      ClockNanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
    return true;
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

FolderTexts FolderScan::PairFolderTexts() {
    const std::size_t level = m_pairs.size();
    std::size_t first = level;
    while (first > 0 && !m_pairs[first - 1].hasFolders)
        --first;
    auto textsAt = [&](std::size_t at) {
        return m_rows.AddFolderTexts(m_source.FolderTail(at), m_target.FolderTail(at),
                                     at == 0 ? FolderTexts() : m_pairs[at - 1].folders);
    };
    for (std::size_t at = first; at < level; ++at) {
        m_pairs[at].folders = textsAt(at);
        m_pairs[at].hasFolders = true;
    }
    return textsAt(level);
}

bool FolderScan::AppendHeaderRow(const FolderTexts& folders, std::int32_t direction) {
    CFileItem* item = m_rows.NewFileItem(folders, {}, {}, direction);
    if (InsertRow(item) < 0)
        return false;
    item->m_bFolderRow = 1;
    return true;
}

bool FolderScan::AppendRow(const FolderTexts& folders, std::string_view sourceName,
                           const timespec& sourceTime, std::string_view targetName,
                           const timespec& targetTime, bool hasSource, bool hasTarget) {
    const FileTimeValue sourceValue = hasSource ? m_times.ValueOf(sourceTime) : 0;
    const FileTimeValue targetValue = hasTarget ? m_times.ValueOf(targetTime) : 0;
    std::int32_t direction = !hasSource ? DIR_TO_SOURCE : !hasTarget ? DIR_TO_TARGET : DIR_NONE;
    CFileItem* item = m_rows.NewFileItem(folders, sourceName, targetName, direction);
    int row = InsertRow(item);
    if (row < 0)
        return false;
    item->m_bLongDates = m_bLongDates ? 1 : 0;
    if (hasSource)
        item->m_strSourceDate.Set(sourceValue);
    if (hasTarget)
        item->m_strTargetDate.Set(targetValue);
    m_rows.CountListedFile(hasSource, hasTarget);
    if (hasSource && hasTarget) {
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

bool FolderScan::ComparePair(FolderReadAhead::Node* node) {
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
    const bool top = m_pairs.empty() && !node;
    // The local read-ahead's workers list by folder handles: with a remote side the walk lists the local
    // side itself, and the remote side's listings come from its own read-ahead.
    if (top && recurse && m_tuning.workers != 0 && !m_pSourceRemote && !m_pTargetRemote) {
        StartReadAhead();
        if (m_pReadAhead)
            node = m_pReadAhead->Top();
    }
    if (!Pump())
        return false;

    const PairListing* listing = &m_ownListing;
    std::shared_ptr<const SubFolderList> subFolders;
    FolderReadAhead::Answer answer = FolderReadAhead::Answer::ListHere;
    WalkSide sourceView, targetView;
    if (node) {
        sourceView = ViewOf(m_source);
        targetView = ViewOf(m_target);
        const WalkMoment moment{m_nPauseEnd, ListingClock() - m_tuning.listingLifetimeNs};
        answer = m_pReadAhead->Await(node, sourceView, targetView, moment, [this] { return Accepted(); });
        if (answer == FolderReadAhead::Answer::Stopped)
            return false;
    }
    if (answer == FolderReadAhead::Answer::Ready) {
        listing = &m_pReadAhead->Listing(node);
        subFolders = m_pReadAhead->SubFolders(node);
    } else if (!ListHere(m_ownListing, recurse)) {
        return false;
    }

    m_host.ShowSourceStatus(m_source.Folder());
    m_host.ShowTargetStatus(m_target.Folder());

    const SideListing& source = listing->source;
    const SideListing& target = listing->target;
    const auto& left = source.Files();
    const auto& right = target.Files();
    FolderTexts folders;
    bool hasFolders = false;
    if (!left.empty() || !right.empty()) {
        folders = PairFolderTexts();
        hasFolders = true;
        if (recurse && !AppendHeaderRow(folders, !left.empty() ? DIR_TO_TARGET : DIR_TO_SOURCE))
            return false;
        bool listPairs = filterSetting == FILTER_ALL || filterSetting == FILTER_MATCHING;
        bool listSingles = filterSetting == FILTER_ALL || filterSetting == FILTER_UNMATCHED;
        MergeByName(
            left, right,
            [&](std::size_t i, std::size_t j) {
                return !listPairs || AppendRow(folders, source.NameOf(left[i]), left[i].LastWrite(),
                                               target.NameOf(right[j]), right[j].LastWrite(), true, true);
            },
            [&](std::size_t i) {
                return !listSingles ||
                       AppendRow(folders, source.NameOf(left[i]), left[i].LastWrite(), {}, {}, true, false);
            },
            [&](std::size_t j) {
                return !listSingles ||
                       AppendRow(folders, {}, {}, target.NameOf(right[j]), right[j].LastWrite(), false, true);
            });
        if (m_bStopped)
            return false;
    }
    m_host.RepaintRows();
    if (!recurse) {
        m_ownListing.Clear();
        return false;
    }
    if (!subFolders)
        subFolders = std::make_shared<const SubFolderList>(PairSubFolders(source, target));
    m_ownListing.Clear();
    if (node)
        m_pReadAhead->Commit(node, sourceView, targetView, subFolders);
    m_pairs.push_back({std::move(subFolders), 0, node, folders, hasFolders});
    return true;
}

void FolderScan::Run() {
    if (!HandlesSufficed() || !ComparePair(nullptr))
        return;
    while (!m_pairs.empty() && !m_bStopped) {
        PairInProgress& parent = m_pairs.back();
        if (parent.next == parent.subFolders->size()) {
            // Everything below it is done, so is what was read ahead there.
            if (parent.node && m_pairs.size() > 1)
                m_pReadAhead->Finish(parent.node);
            m_pairs.pop_back();
            // Back up to the parent pair, unless this was the top folder pair.
            if (!m_pairs.empty())
                LeavePair();
            continue;
        }
        // A sub-folder that one side lacks is looked for under the other side's name.
        const std::size_t index = parent.next++;
        const SubFolderPair& pair = (*parent.subFolders)[index];
        const SubFolder& source = pair.source.name.empty() ? pair.target : pair.source;
        const SubFolder& target = pair.target.name.empty() ? pair.source : pair.target;
        m_source.Enter(source.name, !pair.source.name.empty(), !pair.source.name.empty() && source.link,
                       source.target);
        m_target.Enter(target.name, !pair.target.name.empty(), !pair.target.name.empty() && target.link,
                       target.target);
        if (!HandlesSufficed())
            return;
        FolderReadAhead::Node* node = parent.node ? m_pReadAhead->Child(parent.node, index) : nullptr;
        // A pair of which neither side could be entered lists nothing.
        if (!(m_source.IsOpen() || m_target.IsOpen()) || !ComparePair(node)) {
            LeavePair();
            if (node)
                m_pReadAhead->Finish(node);
        }
    }
}

} // namespace

void CompareFolderPair(CompareHost& host, const std::string& sourceFolder, const std::string& targetFolder,
                       const std::string& filter, const ReadAheadTuning& tuning,
                       ReadAheadStatistics* statistics) {
    bool outOfMemory = false;
    bool outOfHandles = false;
    std::string remoteError;
    try {
        // A remote side is reached first: whether its top folder is there is known only then.
        const bool recurse = host.IsRecurseChecked();
        ComparedSide source = OpenComparedSide(host, sourceFolder, recurse, tuning.budgetBytes);
        ComparedSide target = source.error.empty()
                                  ? OpenComparedSide(host, targetFolder, recurse, tuning.budgetBytes)
                                  : ComparedSide();
        auto missing = [](const std::string& folder, const ComparedSide& side) {
            return side.remote ? !side.remote->topExists : FolderIsMissing(folder);
        };
        // A side whose top folder is missing lists as empty; the rows keep that it was missing.
        host.Rows().SetTopFolders(sourceFolder, targetFolder, missing(sourceFolder, source),
                                  missing(targetFolder, target));
        remoteError = !source.error.empty() ? source.error : target.error;
        if (remoteError.empty()) {
            // The scan's workers have stopped once it is gone, also when memory ran out.
            FolderScan scan(host, filter, sourceFolder, targetFolder, source.remote.get(),
                            target.remote.get(), tuning, statistics);
            scan.Run();
            outOfHandles = scan.RanOutOfHandles();
            remoteError = scan.RemoteEnd();
        }
        if (statistics) {
            for (const ComparedSide* side : {&source, &target})
                if (side->remote) {
                    statistics->remoteRequests += side->remote->readAhead->RequestsSent();
                    statistics->remoteEntries += side->remote->readAhead->EntriesListed();
                }
        }
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (const std::length_error&) {
        outOfMemory = true;
    }
    // Reported once the scan's own memory and handles are given back, so that the message has room to show.
    if (outOfMemory)
        host.ReportOutOfMemory();
    else if (outOfHandles)
        host.ReportOutOfFileHandles();
    else if (!remoteError.empty() && host.IsComparing() && !host.IsClosing())
        host.ReportRemoteError(remoteError);
}

std::uint64_t AcceptedFileCount() {
    return g_nAcceptedFiles;
}
