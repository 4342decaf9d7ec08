#pragma once

#include "core/fileops/file_operation.h"

#include <cstdint>
#include <string>

class FileOperationRunner;
class FileRowStore;

// One command's requests, as the runner sees them while the object lives: begun with the command's
// totals, ended when the object goes.
class FileOperationCommand {
public:
    FileOperationCommand(FileOperationRunner& runner, int operation, const FileOperationTotals& totals);
    ~FileOperationCommand();
    FileOperationCommand(const FileOperationCommand&) = delete;
    FileOperationCommand& operator=(const FileOperationCommand&) = delete;

private:
    FileOperationRunner& m_runner;
};

// The files and bytes that the copies of the chosen directions (or the deletions of the chosen sides)
// will hand to the runner; copies without a destination folder do not count.
FileOperationTotals CopyTotals(const FileRowStore& rows, bool toTarget, bool toSource);
FileOperationTotals DeleteTotals(const FileRowStore& rows, bool fromSource, bool fromTarget);

// What the requests of one command did, added up: the command's files (as its totals count them), those
// copied or deleted, those kept because the destination was newer, and those given up after an error; the
// rest were skipped (refused, cancelled, or in a request that never started).
struct FileCommandOutcome {
    int operation = FO_COPY;
    std::uint64_t files = 0;
    std::uint64_t done = 0;
    std::uint64_t keptNewer = 0;
    std::uint64_t failed = 0;
    bool aborted = false;

    void Add(const FileOperationResult& result);
    std::uint64_t Skipped() const;
    bool AllDone() const { return !aborted && done >= files; }
};

// The message at the end of a command that did not do everything: "File operation aborted!" and the
// counts, each on a line of its own.
std::string FileCommandEndText(const FileCommandOutcome& outcome);
// The files the command copied or deleted: "%llu files copied" or "%llu files deleted".
std::string FileCommandDoneText(const FileCommandOutcome& outcome);

// What the synchronise and delete commands tell the user, and ask the window, while their batches run.
class BatchHost {
public:
    virtual ~BatchHost() = default;
    // The command ended without doing everything; told once, after its last request.
    virtual void ReportNotDone(const FileCommandOutcome& outcome) = 0;
    // The command did everything; told once, after its last request.
    virtual void ReportDone(const FileCommandOutcome&) {}
    // A copy batch has no destination folder and was not run.
    virtual void ReportNoDestination() = 0;
    // The window is closing: no further request is started.
    virtual bool IsClosing() = 0;
};

// The copies of one direction (source to target when toTarget), handed to the runner one request at a
// time, their results added to outcome. The batches after an aborted or refused one still run, unless the
// user cancelled the command (in the progress window or in a question): then no further request starts.
void CopyTaggedRows(const FileRowStore& rows, bool toTarget, bool confirmOverwrites, bool confirmNewFolders,
                    FileOperationRunner& runner, BatchHost& host, FileCommandOutcome& outcome);

// The deletions of one side (the source copies when fromSource), their results added to outcome. A batch
// that comes back aborted while taken rows follow it ends the side's deletion; the last batch has nothing
// after it to stop. A cancelled command starts no further request.
void DeleteTaggedRows(const FileRowStore& rows, bool fromSource, bool confirmDeletions,
                      FileOperationRunner& runner, BatchHost& host, FileCommandOutcome& outcome);
