#pragma once

#include "core/fileops/file_operation.h"

// Where the synchronise and delete commands send their requests. The main window's runner carries a
// request out with its own progress window and prompts; tests put a recording runner in its place.
class FileOperationRunner {
public:
    virtual ~FileOperationRunner() = default;
    virtual FileOperationResult Run(const FileOperationRequest& request) = 0;
};
