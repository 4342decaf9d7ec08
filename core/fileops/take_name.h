#pragma once

#include "core/fileops/hidden_temporary.h"

#include <string>
#include <sys/stat.h>

// How a finished copy fared in taking its final name.
enum class NameTaken {
    Taken,              // the copy is under the name; the file it replaced is gone from the folder
    Occupied,           // nothing was to be replaced, but something is under the name now; nothing changed
    DestinationChanged, // the name holds another file than the one to be replaced; that file stays there
    TemporaryReplaced,  // the temporary's name held another file or a link, not the copy's own file
    Failed,             // error says why; nothing changed
};

struct TakeNameResult {
    NameTaken outcome = NameTaken::Failed;
    int error = 0;
    // The file that was to be replaced has left the name although the copy did not take it: the rename
    // moved something else there (where the file system cannot exchange two names), or the exchange could
    // not be undone.
    bool replacedAnyway = false;
};

// Puts the copy waiting as temporary in the folder open as folderFd under name. replaced is the file
// under the name that the copy may replace (as fstatat saw it, a link itself), null where nothing may
// be replaced. The copy goes in only while the temporary's name holds its own file and the name holds
// replaced, or nothing; a file put under the name before that moment stays there. Nothing is followed
// through a link.
TakeNameResult TakeDestinationName(HiddenTemporary& temporary, int folderFd, const std::string& name,
                                   const struct stat* replaced);
