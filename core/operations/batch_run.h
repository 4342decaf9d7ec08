#pragma once

#include "core/fileops/file_operation.h"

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

// What the synchronise and delete commands tell the user, and ask the window, while their batches run.
class BatchHost {
public:
    virtual ~BatchHost() = default;
    // A copy request came back aborted.
    virtual void ReportAborted() = 0;
    // A copy batch has no destination folder and was not run.
    virtual void ReportNoDestination() = 0;
    // The window is closing: no further request is started.
    virtual bool IsClosing() = 0;
};

// The copies of one direction (source to target when toTarget), handed to the runner one request at a
// time. Every aborted or refused batch is reported once and the batches after it still run, unless the
// user cancelled the command: then no further request starts, and those not started are reported as one
// abort (none more when the request just cancelled was reported already).
void CopyTaggedRows(const FileRowStore& rows, bool toTarget, bool confirmOverwrites, bool confirmNewFolders,
                    FileOperationRunner& runner, BatchHost& host);

// The deletions of one side (the source copies when fromSource). A batch that comes back aborted while
// taken rows follow it ends the side's deletion silently; the last batch has nothing after it to stop. A
// cancelled command starts no further request.
void DeleteTaggedRows(const FileRowStore& rows, bool fromSource, bool confirmDeletions,
                      FileOperationRunner& runner, BatchHost& host);
