#pragma once

#include <string>

// True when path is a folder (not a link) of the user's own that no one else may enter; else false with the
// reason as a shown text.
bool IsPrivateFolder(const std::string& path, std::string& error);

// The program's private folder for its sockets, made once: "quendril" under $XDG_RUNTIME_DIR (mode 0700),
// or, without it, a folder made with mkdtemp under /tmp and removed when the program ends. Empty, with the
// reason in error, when neither can be made or the one found is not private.
std::string PrivateRuntimeFolder(std::string& error);
