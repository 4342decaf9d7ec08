#pragma once

#include "core/fileops/file_operation_context.h"
#include "core/fileops/remote_side.h"
#include "core/system/translation.h"

// Carries out a copy request whose destination is on a server, from local sources (source null) or from
// the same or another server. Each copy is written under a hidden temporary name opened exclusively in
// its destination folder, made durable (fsync@openssh.com) with its permission bits and times set and
// read back, and then, the destination looked at again, renamed into place: where it replaces a file,
// that file is first linked into the server's Trash and the copy renamed over it in one step
// (posix-rename@openssh.com). The copies of a group go through each step together, so that the
// link's round trips are shared; a failure removes the temporary. sameServer: both sides are on one
// server, which then copies the data itself where it can (copy-data).
void RunRemoteCopyRequest(FileOperationContext& context, RemoteSide& destination, RemoteSide* source,
                          bool sameServer);

// The reason shown where a file on a server is to be replaced and the server cannot rename over it.
inline constexpr const char* kServerCannotReplaceText =
    Translatable("The server cannot replace a file in one step (it does not offer posix-rename), so the "
                 "file was not replaced");
