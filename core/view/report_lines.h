#pragma once

#include "core/system/translation.h"

#include <array>
#include <string>

class FileRowStore;

// The printed report without a printer: its title, the texts of each row's line, and which rows go on
// which page. A file row's line holds its source name, source date, mark, target date and target name; a
// folder row's line its two folders.

inline constexpr const char* kReportTitle = Translatable("Quendril - Report");

using ReportLine = std::array<std::string, 5>;
ReportLine ReportLineOfRow(const FileRowStore& rows, int row);

// Pages needed for the rows when each page holds rowsPerPage lines under its title (at least one page,
// so an empty list prints its title).
int ReportPageCount(int rowCount, int rowsPerPage);

struct ReportPageRows {
    int first = 0; // first row on the page
    int end = 0;   // one past the last
};
// The rows of page number page (from 1).
ReportPageRows RowsOnReportPage(int page, int rowCount, int rowsPerPage);
