#include "core/settings/history_rules.h"

#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"

#include <algorithm>

std::vector<std::string> ReadStoredHistory(std::string_view keyPath) {
    CRegistryKey key(keyPath);
    std::vector<std::string> entries;
    for (int index = 0;; ++index) {
        std::string text;
        key.ReadString(HistoryValueName(index), text);
        if (text.empty())
            break;
        entries.push_back(std::move(text));
    }
    return entries;
}

void WriteStoredHistory(std::string_view keyPath, const std::vector<std::string>& entries) {
    CRegistryKey key(keyPath);
    const int count = static_cast<int>(entries.size());
    for (int index = 0; index < count; ++index)
        key.WriteString(HistoryValueName(index), entries[index]);
    // The store can only blank a value, not delete it; a blank ends the list when it is read back.
    for (int index = count;; ++index) {
        std::string stale;
        key.ReadString(HistoryValueName(index), stale);
        if (stale.empty())
            break;
        key.WriteString(HistoryValueName(index), "");
    }
}

bool AddToHistory(std::vector<std::string>& entries, std::string_view text) {
    if (text.empty())
        return false;
    const auto equal = std::find(entries.begin(), entries.end(), text);
    if (equal != entries.end())
        entries.erase(equal);
    entries.insert(entries.begin(), std::string(text));
    return true;
}

int DropDownRows(int entryCount, int minRows, int maxRows) {
    return std::max(std::min(entryCount, maxRows), minRows);
}

int DropDownHeight(int entryCount, int itemHeight, int minRows, int maxRows) {
    return (DropDownRows(entryCount, minRows, maxRows) + 2) * itemHeight;
}
