#pragma once

#include <string>

class CompareHost;

// Lists the files of a source and a target folder that match the file-type filter, pairs them by name,
// classifies each pair by last-write time and appends one row per file to the host's rows; with
// "Recurse sub-folders" checked it pairs the sub-folders by name and compares each pair the same way,
// depth first, each folder's rows before its sub-folders'. The caller has cleared the rows, zeroed the
// counters and set the comparing flag.
//
// An empty folder text means that side is empty at every depth. A folder reached through a symbolic link
// is followed unless it leads back to a folder already on the current path. An entry whose stat fails and
// a folder that cannot be read are skipped silently.
void CompareFolderPair(CompareHost& host, const std::string& sourceFolder, const std::string& targetFolder,
                       const std::string& filter);
