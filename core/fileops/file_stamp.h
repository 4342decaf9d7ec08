#pragma once

#include "core/fileops/file_operation.h"

#include <ctime>
#include <sys/stat.h>

// A file's status as the questions about it show it.
FileStamp StampOf(const struct stat& info);

// Whether last-write time a is later than b.
bool IsNewer(const timespec& a, const timespec& b);
// Whether a destination's last-write time is later than its source's; a source whose times are whole
// seconds (on a server) is older only by a whole second.
bool IsNewerThanSource(const timespec& destination, const timespec& source, bool wholeSecondSource);
