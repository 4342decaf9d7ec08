#pragma once

#include "core/compare/remote_folder_listing.h"
#include "core/compare/remote_read_ahead.h"
#include "core/remote/remote_connection.h"

#include <cstddef>
#include <memory>
#include <string>

class CompareHost;

// A side of a comparison on an SSH server: its connection, the top folder's canonical path, and the
// read-ahead of its folders over the connection's session.
struct RemoteSide {
    std::unique_ptr<RemoteConnection> connection;
    std::string topPath;
    bool topExists = false;
    std::unique_ptr<RemoteReadAhead> readAhead;
    RemoteFolderListing listing; // the folder the walk lists now
};

// What a folder text gives the comparison: a local side (no remote), a remote side, or the shown text of
// why the text cannot be compared.
struct ComparedSide {
    std::unique_ptr<RemoteSide> remote;
    std::string error;
};

// A remote side's listings ahead of the walk may hold this many times the local read-ahead's budget.
inline constexpr std::size_t kRemoteBudgetFactor = 4;

// Connects to the folder a remote folder text names through the host's transport, keeping the window's
// messages going while ssh asks, and finds the top folder's canonical path; a local text gives a local
// side at once.
ComparedSide OpenComparedSide(CompareHost& host, const std::string& folderText, bool recurse,
                              std::size_t budgetBytes);
