#pragma once

#include "core/fileops/file_operation_context.h"
#include "core/fileops/remote_side.h"

// Carries out a copy request: each item's source file is copied to exactly its destination path, through
// a hidden temporary that is made durable, checked and only then renamed over the final name. remoteSource:
// the sources' side where it is on a server (they are then read from there, one after the other), else
// null.
void RunCopyRequest(FileOperationContext& context, RemoteSide* remoteSource = nullptr);

// The number of worker threads a copy request uses for its per-file work: 0 copies on the calling thread
// alone, -1 (the default) chooses from the cores.
void SetCopyWorkerCount(int count);

// A function called right before a copy takes its destination name (for a replace, after the old file
// was kept in the Trash), for tests that stop the process or change the folder there; nullptr for none.
void SetReplaceStepHook(void (*hook)());
