#include "core/fileops/trash_info.h"

#include <climits>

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
    return std::string(name.substr(0, room)) + suffix;
}
