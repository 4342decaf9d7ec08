#pragma once

#include "core/system/translation.h"
#include "core/system/unique_fd.h"

#include <string>
#include <string_view>

// Opening folders below a folder that is already open, one level at a time and never through a symbolic
// link, so that nothing a walk reaches lies outside the tree the open folder roots, however the folders
// are renamed or swapped meanwhile.

struct BeneathResult {
    UniqueFd folder;      // the folder reached, when error is 0
    int error = 0;        // 0, or the errno of the level where the walk stopped (ELOOP: a link)
    std::string stopped;  // the relative path of that level
    bool missing = false; // the walk stopped at a level that does not exist (error ENOENT)
};

// Opens relative (names separated by '/'; empty is the base folder itself) below the folder open as
// baseFd. With create, missing levels are made on the way, each opened again without following links.
// "." and ".." are refused (EINVAL), so a walk never climbs out.
BeneathResult OpenFolderBeneath(int baseFd, std::string_view relative, bool create);

// A folder as a request gives it, without the slashes at its end ("/" stays "/").
std::string WithoutEndSlashes(const std::string& folder);

// The part of path below folder (given without slashes at its end; "" for folder itself); false when
// path does not lie inside folder.
bool PathBelow(const std::string& path, const std::string& folder, std::string& relative);

// The path of the level relative below folder, as a walk's stopped level is named to the user.
std::string PathBeneath(const std::string& folder, const std::string& relative);

// The reason shown for a level below a copy's destination folder that is a symbolic link, where the
// request names no compared folder.
inline constexpr const char* kFolderIsLinkText =
    Translatable("This folder is a symbolic link; files are never copied through a link below the "
                 "destination folder");

// The reason shown for a folder below a copy's compared folder that is a symbolic link.
inline constexpr const char* kCopyThroughLinkText =
    Translatable("This folder is a symbolic link; files are never copied through a link below the "
                 "compared folder");

// The reason shown for a file that does not lie in the request's compared folder.
inline constexpr const char* kOutsideComparedFolderText = Translatable("Not inside the compared folder");
