#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class FileRowStore;

// Appends a text field so that any name prints on one line and unambiguously: a backslash as "\\", tab,
// newline and carriage return as "\t", "\n", "\r", other bytes below 0x20 and every byte of an invalid
// UTF-8 sequence as "\xHH". Valid UTF-8 is copied as it is.
void AppendEscapedField(std::string& out, std::string_view text);

// Writes one line per row, ten tab-separated fields (kind, direction, source folder, source name, target
// folder, target name, source date, target date, mark, tag), then the line of the four counters. Stops
// early when a termination signal has come.
void WriteScanReport(const FileRowStore& rows, std::FILE* out);

// The scan tool: quendril-scan [--recurse] [--filter-setting N] [--long-dates] SOURCE TARGET FILTER. A
// SOURCE or TARGET may be a remote folder text, reached through the system's ssh (--ssh-program, with
// --ssh-config as its configuration file and its control sockets in --ssh-runtime's private folder),
// which may ask nothing.
// Returns the exit status: 0; 1 when memory ran out (the rows listed until then are printed); 2 after
// printing the usage for a usage error; 3 when a folder could not be opened for want of file handles (the
// rows listed until then are printed); 4 when the settings the scan reads could not be stored; 5 when a
// remote side could not be reached or its connection ended (the rows listed until then are printed); 128 +
// the signal's number when SIGTERM, SIGINT or SIGHUP ended the run (nothing or part of the report printed).
int RunScanTool(int argc, char** argv);
