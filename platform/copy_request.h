#pragma once

#include "platform/file_operation_context.h"

// Carries out a copy request: each item's source file is copied to exactly its destination path, through
// a hidden temporary that is made durable, checked and only then renamed over the final name.
void RunCopyRequest(FileOperationContext& context);
