#pragma once

#include "core/fileops/destination_folder_cache.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_operation_context.h"
#include "core/fileops/group_flush.h"
#include "core/fileops/hidden_temporary.h"
#include "core/fileops/trash.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

// A finished copy under its temporary name, waiting for its group's flush and its rename.
struct PendingCopy {
    const FileOperationItem* item = nullptr;
    DestinationFolder* folder = nullptr;
    std::string name; // the final name inside the folder
    struct stat source {};
    HiddenTemporary temporary;
    CopiedAttributes attributes;
    bool destinationAbsent = false; // nothing was under the final name when the copy was decided on
    int flushError = 0;
    TrashEntry trashEntry; // the file the rename replaces, kept in the Trash
};

// The finished copies of one request on their way into place, in the order they were added. They wait
// under their temporary names until one flush makes a whole group durable (an fsync per small file would
// cost ten times the copy itself); the flush runs while the next group is copied. Then each copy is
// checked, the destination checked not newer, the file it replaces linked into the Trash (when the
// request allows undo), and the copy exchanged with it, which goes only when it is the file that was
// checked; errors are asked about here, one copy at a time.
class CommitQueue {
public:
    // replaceStepHook, when not null, is called right before a copy takes its name: after the old file
    // it replaces was kept in the Trash. wholeSecondSources: the sources' times are whole seconds (they
    // are on a server), so a destination is newer only by a whole second.
    CommitQueue(FileOperationContext& context, DestinationFolderCache& folders, void (*replaceStepHook)(),
                bool wholeSecondSources = false);
    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    // The copies a group holds at the most, from the process's descriptor limit.
    std::size_t GroupFileLimit() const { return m_groupFileLimit; }

    // Adds a finished copy; a full group goes to be flushed, and the one flushed before it into place.
    void Add(PendingCopy pending);
    // Every finished copy in place, before a question is asked and at the end.
    void Commit();
    // As Commit, the last flush making alsoFlushed durable too (it runs for them alone where no copy
    // waits); their errors (0 for none) go to alsoErrors, which stays empty when no flush ran.
    void Commit(const std::vector<GroupFlushWork::File>& alsoFlushed, std::vector<int>& alsoErrors);
    // A copy already made durable, put in place at once; only while no other copy waits (else it waits
    // its turn, and is flushed again with the others).
    void AddDurable(PendingCopy pending);
    // Once the request has stopped: nothing further goes in place, the waiting temporaries go.
    void Drop();
    // The last renames, and the Trash's entries, become durable with their folders: with the next flush of
    // the command's session, or as it ends.
    void FinalFlush();

    // The copies in place without some extended attributes, in the order they went in.
    const std::vector<std::string>& LostAttributes() const { return m_lostAttributes; }

private:
    // waited: the flush is waited for at once (it runs on this thread). alsoFlushed: files flushed with the
    // group.
    void StartFlush(bool waited = false, const std::vector<GroupFlushWork::File>& alsoFlushed = {});
    // alsoErrors, when given, takes the errors of the files flushed with the group.
    void FinishFlush(std::vector<int>* alsoErrors = nullptr);
    void CommitOne(PendingCopy& pending);
    bool PutInPlace(PendingCopy& pending, bool& permanentAgreed, SystemError& failure);
    bool ReplaceExisting(PendingCopy& pending, bool& permanentAgreed, std::optional<struct stat>& replaced,
                         SystemError& error);
    bool ReportChangedDestination(PendingCopy& pending);

    FileOperationContext& m_context;
    DestinationFolderCache& m_folders;
    void (*const m_replaceStepHook)();
    const bool m_wholeSecondSources;
    FileCommandSession& m_session;
    Trash& m_trash;                          // the command's
    std::vector<PendingCopy> m_group;        // filling
    std::vector<PendingCopy> m_flushing;     // being flushed
    std::vector<UniqueFd> m_flushingEarlier; // the earlier requests' folders the running flush covers
    BackgroundFlush m_flush;                 // after the copies: it waits for the flush before they go
    const std::size_t m_groupFileLimit;
    std::uint64_t m_groupBytes = 0;
    std::chrono::steady_clock::time_point m_groupStart;
    bool m_bPermanentToAll = false;
    std::vector<std::string> m_lostAttributes;
};
