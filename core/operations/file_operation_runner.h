#pragma once

#include "core/fileops/file_operation.h"

#include <vector>

// Where the synchronise and delete commands send their requests. The main window's runner carries a
// request out with its own progress window and prompts; tests put a recording runner in its place.
class FileOperationRunner {
public:
    virtual ~FileOperationRunner() = default;
    // The requests of one command come between BeginCommand, told the command's totals, and EndCommand;
    // the main window's runner follows them all in one progress window.
    virtual void BeginCommand(int /*operation*/, const FileOperationTotals& /*totals*/) {}
    virtual FileOperationResult Run(const FileOperationRequest& request) = 0;
    // The requests the command runs from the next Run on, in order (the next Run's first), if nothing stops
    // it; each stays where it is until it has run, so that the runner may make ready for them meanwhile.
    virtual void Upcoming(const std::vector<const FileOperationRequest*>& /*requests*/) {}
    // The user cancelled the command: no further request of it starts.
    virtual bool CommandCancelled() const { return false; }
    virtual void EndCommand() {}
};
