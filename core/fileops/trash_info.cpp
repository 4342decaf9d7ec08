#include "core/fileops/trash_info.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unicode/utf8.h>

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("-_.!~*'()/").find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::string TrashInfoText(std::string_view originalPath, std::time_t deletedAt) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "[Trash Info]\nPath=";
    for (char c : originalPath) {
        auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            text += c;
        } else {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
    }
    std::tm local{};
    char date[32] = "";
    if (::localtime_r(&deletedAt, &local))
        std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    text += "\nDeletionDate=";
    text += date;
    text += '\n';
    return text;
}

std::string TrashEntryName(std::string_view name, int attempt) {
    std::string suffix = attempt > 1 ? "." + std::to_string(attempt) : std::string();
    const std::size_t room = NAME_MAX - kTrashInfoSuffix.size() - suffix.size();
    auto kept = static_cast<int32_t>(std::min(name.size(), room));
    // A cut never ends inside a character: a sequence left incomplete by it goes whole.
    if (kept < static_cast<int32_t>(name.size()))
        U8_TRUNCATE_IF_INCOMPLETE(reinterpret_cast<const uint8_t*>(name.data()), 0, kept);
    return std::string(name.substr(0, static_cast<std::size_t>(kept))) + suffix;
}
