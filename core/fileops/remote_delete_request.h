#pragma once

#include "core/fileops/file_operation_context.h"
#include "core/fileops/remote_side.h"

// Carries out a delete request on a server: each file (a link itself) goes into the server's Trash by
// rename, its info file written first (with FOF_ALLOWUNDO), or is removed; where no Trash can be had the
// user is asked whether to delete it permanently.
void RunRemoteDeleteRequest(FileOperationContext& context, RemoteSide& side);
