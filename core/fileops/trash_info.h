#pragma once

#include <ctime>
#include <string>
#include <string_view>

// The text of a freedesktop .trashinfo file: where the file was (its bytes escaped as in URLs, the
// slashes kept) and when it was deleted, in local time.
std::string TrashInfoText(std::string_view originalPath, std::time_t deletedAt);

// The name a file gets in the Trash's files/ folder on the given attempt (1 for the first): its own name,
// then ".2", ".3" and so on for names already taken, cut so that the name of its info file fits in a
// folder entry.
std::string TrashEntryName(std::string_view name, int attempt);

// The ending of an info file's name.
inline constexpr std::string_view kTrashInfoSuffix = ".trashinfo";
