#pragma once

#include <cstdint>
#include <string>

class FileRowStore;

// The texts of the status bar's three panes.

// Left pane: the tagged files to copy out of the source against the files the source side has.
std::string SourcePaneText(const FileRowStore& rows);
// Right pane: the same for the target side.
std::string TargetPaneText(const FileRowStore& rows);

// A side pane's text with the side it counts, for a screen reader: "Source: 2 of 4 file(s) selected".
std::string SidePaneName(bool sourceSide, const std::string& paneText);
// Both side panes' texts with their sides, as one sentence each.
std::string TaggedCountsText(const FileRowStore& rows);
// What a finished or stopped comparison found: the file rows and those whose copies differ.
std::string ComparisonResultText(const FileRowStore& rows, bool stopped);

// Middle pane: "All files", "MATCHING" or "UNMATCHED" for a "Filter setting" value; any value other than 0
// and 1 reads as "UNMATCHED".
std::string FilterPaneText(std::uint32_t filterSetting);
// The same for the value stored now. Read at every call, so it shows the filter the next comparison will
// use.
std::string FilterPaneText();
