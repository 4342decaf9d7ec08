#pragma once

#include "core/fileops/file_operation_context.h"

// Carries out a delete request: each item's source goes to the Trash (with FOF_ALLOWUNDO) or is removed.
void RunDeleteRequest(FileOperationContext& context);
