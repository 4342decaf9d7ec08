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
    for (std::size_t index = 0; index < entries.size(); ++index)
        key.WriteString(HistoryValueName(static_cast<int>(index)), entries[index]);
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
