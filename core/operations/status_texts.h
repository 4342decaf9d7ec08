#pragma once

#include <cstdint>
#include <string>

class FileRowStore;

// The texts of the status bar's three panes.

// Left pane: the tagged files to copy out of the source against the files the source side has.
std::string SourcePaneText(const FileRowStore& rows);
// Right pane: the same for the target side.
std::string TargetPaneText(const FileRowStore& rows);

// Middle pane: "All files", "MATCHING" or "UNMATCHED" for a "Filter setting" value; any value other than 0
// and 1 reads as "UNMATCHED".
std::string FilterPaneText(std::uint32_t filterSetting);
// The same for the value stored now. Read at every call, so it shows the filter the next comparison will
// use.
std::string FilterPaneText();
