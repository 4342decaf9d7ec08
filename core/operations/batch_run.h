#pragma once

class FileOperationRunner;
class FileRowStore;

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
// time. Every aborted or refused batch is reported once and the batches after it still run.
void CopyTaggedRows(const FileRowStore& rows, bool toTarget, bool confirmOverwrites, bool confirmNewFolders,
                    FileOperationRunner& runner, BatchHost& host);

// The deletions of one side (the source copies when fromSource). A batch that comes back aborted while
// taken rows follow it ends the side's deletion silently; the last batch has nothing after it to stop.
void DeleteTaggedRows(const FileRowStore& rows, bool fromSource, bool confirmDeletions,
                      FileOperationRunner& runner, BatchHost& host);
