#pragma once

#include "core/fileops/file_operation.h"

// Carries out the whole request before it returns: copies through core/fileops/copy_request, deletes
// through core/fileops/delete_request. session: what the requests of one command share (one request at a
// time), or null for a request on its own. Never throws.
class FileCommandSession;
FileOperationResult RunFileOperation(const FileOperationRequest& request, FileOperationPrompts& prompts,
                                     FileCommandSession* session = nullptr);
