#pragma once

#include "core/fileops/file_operation.h"

#include <cstdint>
#include <string>
#include <string_view>

class FileRowStore;

// Turns the tagged rows of a comparison into the file-operation requests of Synchronize Folders and Delete
// Tagged Files: one request per run of consecutive taken rows that share a destination folder (for a
// delete, the other side's folder), in row order.

// The tagged rows per direction: toTarget counts the tagged rows to copy from source to target (the
// source copies a delete would remove), toSource those to copy from target to source.
struct TaggedCounts {
    std::int32_t toTarget = 0;
    std::int32_t toSource = 0;
};
TaggedCounts CountTaggedRows(const FileRowStore& rows);

// The count texts of the confirmation dialogs, "<count> file<s> to copy from source to target" and the like:
// "s" for every count but exactly 1, so "0 files" and "1 file" (a catalogue uses its language's rule).
enum class FileCountKind { CopyToTarget, CopyToSource, DeleteFromSource, DeleteFromTarget };
std::string FileCountText(std::int32_t count, FileCountKind kind);

// The flag word of a copy: undo always, no overwrite question unless asked for, no new-folder question
// unless asked for.
std::uint32_t CopyFlags(bool confirmOverwrites, bool confirmNewFolders);
// The flag word of a delete: undo always, no question unless asked for.
std::uint32_t DeleteFlags(bool confirmDeletions);

// One planned request.
struct PlannedBatch {
    FileOperationRequest request;
    // More taken rows follow it: it was ended because the next taken row's folder differs.
    bool keyChanged = false;
    // A copy whose destination folder text is empty (the comparison ran with that side's box empty): it
    // must not run, or the files would land in the program's current folder.
    bool noDestination = false;
};

// Walks the rows once, handing out one batch at a time, so that only one batch's paths are held at once.
// The row count is read afresh at every step.
class BatchPlanner {
public:
    // The copies of one direction: source to target when toTarget, else target to source. Each request
    // carries the destination side's compared folder, below which the copy never follows a link.
    static BatchPlanner Copy(const FileRowStore& rows, bool toTarget, std::uint32_t flags);
    // The deletions of one side: the source copies when fromSource, else the target copies. Each request
    // carries that side's compared folder, below which the delete never follows a link.
    static BatchPlanner Delete(const FileRowStore& rows, bool fromSource, std::uint32_t flags);

    // The next batch in row order; false when no taken row is left.
    bool Next(PlannedBatch& batch);

private:
    BatchPlanner(const FileRowStore& rows, int operation, bool fromSourceSide, std::uint32_t flags)
        : m_rows(rows), m_nOperation(operation), m_bFromSourceSide(fromSourceSide), m_nFlags(flags) {}

    // The next taken row from m_nNextRow on, or -1.
    int NextTakenRow();

    const FileRowStore& m_rows;
    int m_nOperation;
    bool m_bFromSourceSide; // the files taken are the source side's copies
    std::uint32_t m_nFlags;
    int m_nNextRow = 0;
};
