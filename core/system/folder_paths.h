#pragma once

#include <string>

// Folders named by path: the folder a path lies in, whether a path names a folder or nothing, and making
// missing folders private to the user (mode 0700).

// The folder path lies in: "/" for a name at the root (and for a path without a slash).
std::string ParentFolder(const std::string& path);

bool IsFolder(const std::string& path);

// Whether nothing is found under path (or a level above it is not a folder): a folder that cannot be read,
// a file in its place and an empty path are not missing.
bool FolderIsMissing(const std::string& path);

// Makes the missing folders of path, each with mode 0700; true when path is a folder afterwards. Only the
// levels below the first `keep` bytes are made: with keep the length of an ancestor, nothing at or above
// that ancestor is ever created.
bool MakeFolders(const std::string& path, std::size_t keep = 0);
