#pragma once

#include <string>

class FileRowStore;

// Whether the top folder of one copy direction's destination side, as the rows record it, is missing now:
// an absolute path under which nothing is found. A relative top is never missing here: the copies refuse
// it themselves.
bool TopFolderMissingNow(const FileRowStore& rows, bool toTarget);

// Makes a missing top folder and any missing folders above it as a copy makes a destination folder: each
// level beneath the nearest folder that exists, without following links, with the mode the user's umask
// leaves of 0777. A folder that cannot be made is left to the copies, which report it for their files.
void MakeMissingTopFolder(const std::string& folder);
