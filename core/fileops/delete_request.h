#pragma once

#include "core/fileops/file_operation_context.h"
#include "core/fileops/folder_beneath.h"
#include "core/system/translation.h"

#include <cstdint>
#include <functional>
#include <string>

// Carries out a delete request: each item's source goes to the Trash (with FOF_ALLOWUNDO) or is removed.
void RunDeleteRequest(FileOperationContext& context);

enum class DeleteOutcome { Done, Skipped, Failed };
// Deletes one file: its size (its share of the byte total) is set, and on failure the error and the path
// it is about (at, the file's own path to begin with).
using DeleteOneFile = std::function<DeleteOutcome(const std::string& path, std::uint64_t& size,
                                                  SystemError& error, std::string& at)>;

// A delete request's course, wherever its files are: the request's question, then each file through
// deleteOne, its errors asked about (Retry deletes it again). ended: whether the request can go no further
// (its connection is gone), asked after each file.
void RunDeleteItems(FileOperationContext& context, const DeleteOneFile& deleteOne,
                    const std::function<bool()>& ended = {});

// The reason shown for a folder below the compared folder that is a symbolic link.
inline constexpr const char* kDeleteThroughLinkText =
    Translatable("This folder is a symbolic link; files are never deleted through a link below the "
                 "compared folder");
