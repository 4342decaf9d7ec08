#pragma once

#include "core/fileops/file_operation.h"

#include <ctime>
#include <sys/stat.h>

// A file's status as the questions about it show it.
FileStamp StampOf(const struct stat& info);

// Whether last-write time a is later than b.
bool IsNewer(const timespec& a, const timespec& b);
