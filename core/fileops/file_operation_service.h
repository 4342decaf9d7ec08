#pragma once

#include "core/fileops/file_operation.h"

// Carries out the whole request before it returns: copies through core/fileops/copy_request, deletes
// through core/fileops/delete_request. Never throws.
FileOperationResult RunFileOperation(const FileOperationRequest& request, FileOperationPrompts& prompts);
