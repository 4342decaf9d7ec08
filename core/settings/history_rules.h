#pragma once

#include <string>
#include <string_view>
#include <vector>

// The history of one history combo box without the widget: the entries, most recent first, as they are
// stored ("Line0", "Line1", ... under the box's key), grown by each comparison, and the drop-down size.
// There is no limit on the number of entries.

// Every caller sizes the drop-down for at least 3 and at most 10 rows.
inline constexpr int kHistoryDropMinRows = 3;
inline constexpr int kHistoryDropMaxRows = 10;

// The stored entries in order, up to the first absent or empty value. Duplicates are kept as stored.
std::vector<std::string> ReadStoredHistory(std::string_view keyPath);

// Stores the entries as "Line0" to "Line<n-1>". Values from "Line<n>" on are left as they are stored.
void WriteStoredHistory(std::string_view keyPath, const std::vector<std::string>& entries);

// Puts the text at the top: the first entry equal to it (exactly, case and all) is taken out first. An
// empty text changes nothing; the answer tells whether the text is now at the top.
bool AddToHistory(std::vector<std::string>& entries, std::string_view text);

// Rows the drop-down shows for this many entries: the count, at most maxRows, then at least minRows.
int DropDownRows(int entryCount, int minRows, int maxRows);
// The height of the box with its list dropped down: two rows more than it shows, for the edit field and
// the border.
int DropDownHeight(int entryCount, int itemHeight, int minRows, int maxRows);
