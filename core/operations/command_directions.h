#pragma once

#include "core/fileops/file_operation.h"
#include "core/operations/batch_run.h"

#include <functional>

class BatchHost;
class FileOperationRunner;
class ViewRunHost;
struct ViewRunState;

// The batches of Synchronize Folders' two directions, or of Delete Tagged Files' two sides, under one
// command of the runner told the command's totals, so that one progress window follows them all. The
// first runs when first is set; the second when second is set, unless the window is closing or the user
// cancelled the command by then. Each is a run of the view: a close of the window asked for meanwhile
// waits for its end and goes ahead then. When the command did not do everything the user is told once,
// after the runner's command has ended, with what its requests did (unless the window is closing).
void RunCommandDirections(ViewRunState& state, FileOperationRunner& runner, ViewRunHost& host,
                          BatchHost& reports, int operation, const FileOperationTotals& totals, bool first,
                          bool second,
                          const std::function<void(bool first, FileCommandOutcome& outcome)>& batches);
