#pragma once

#include "core/fileops/file_operation_context.h"
#include "core/fileops/folder_beneath.h"
#include "core/system/translation.h"

// Carries out a delete request: each item's source goes to the Trash (with FOF_ALLOWUNDO) or is removed.
void RunDeleteRequest(FileOperationContext& context);

// The reason shown for a folder below the compared folder that is a symbolic link.
inline constexpr const char* kDeleteThroughLinkText =
    Translatable("This folder is a symbolic link; files are never deleted through a link below the "
                 "compared folder");
