#pragma once

#include "core/compare/read_ahead_tuning.h"

#include <cstdint>
#include <string>

class CompareHost;

// Lists the files of a source and a target folder that match the file-type filter, pairs them by name,
// classifies each pair by last-write time and appends one row per file to the host's rows; with
// "Recurse sub-folders" checked it pairs the sub-folders by name and compares each pair the same way,
// depth first, each folder's rows before its sub-folders'. The caller has cleared the rows, zeroed the
// counters and set the comparing flag.
//
// An empty folder text means that side is empty at every depth, as is a top folder that is missing (the
// rows record the two top folders and which was missing). Only regular files, folders and links to
// them are listed. A link to a folder is followed only when that folder was not entered on its side yet
// (ScanSide has the rule). An entry whose stat fails and a folder that cannot be read are skipped silently.
// The comparison ends early, with the rows listed so far, after Stop Compare, when the window goes away,
// when the list takes no more rows ("Insert Item FAILED!"), when memory runs out ("List control is out
// of memory") and when a folder cannot be opened because the process has no file handle left for it
// (ReportOutOfFileHandles); each message is shown once. Below a few free handles the chains of open
// folders cannot make do, and the walk stops rather than leave a folder out.
//
// With "Recurse sub-folders", worker threads read folders ahead of the walk (FolderReadAhead); the rows,
// their order, the pump points and the messages are those of the walk alone, but that a file changed in
// place within a listing's lifetime (ReadAheadTuning) before the walk reaches its folder, with no pause of
// the walk since, may show the time it had before. No worker is left running when the call returns.
void CompareFolderPair(CompareHost& host, const std::string& sourceFolder, const std::string& targetFolder,
                       const std::string& filter, const ReadAheadTuning& tuning = {},
                       ReadAheadStatistics* statistics = nullptr);

// Files accepted into entry lists since the program started: the count that paces the message pump.
std::uint64_t AcceptedFileCount();
