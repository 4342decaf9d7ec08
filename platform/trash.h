#pragma once

#include <string>

enum class TrashOutcome {
    Trashed,      // the file is in the Trash (or was already gone)
    NotSupported, // its file system has no Trash
    Failed,       // reason says why
};

// Moves a file (a link itself, not what it leads to) to the user's freedesktop Trash through GIO, from
// where the desktop can restore it to its place.
TrashOutcome MoveToTrash(const std::string& path, std::string& reason);
