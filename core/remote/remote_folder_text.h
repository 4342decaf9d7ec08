#pragma once

#include <string>
#include <string_view>

// A folder on an SSH server: whom to log in as, where, and the folder's path there.
struct RemoteFolder {
    std::string user; // empty: ssh's own choice (its config, else the login name)
    std::string host; // a name, an alias of ssh's config or an address; IPv6 without its brackets
    int port = 0;     // 0: ssh's own choice
    // The path's bytes: absolute ("/srv/data"), or relative to the login's home folder when homeRelative
    // ("" for the home folder itself).
    std::string path;
    bool homeRelative = false;

    bool operator==(const RemoteFolder&) const = default;
};

enum class FolderTextKind { Local, Remote, Invalid };

// What a folder text names: a local path (left to the caller), a remote folder, or a remote text that
// cannot be used, with the reason as a shown text.
struct FolderTextParse {
    FolderTextKind kind = FolderTextKind::Local;
    RemoteFolder folder;
    std::string error;
};

// Reads sftp://[user@]host[:port]/path (percent-encoded, "/~/" for the home folder) and [user@]host:path
// (a colon before the first slash; taken as typed, relative to the home folder unless it starts with "/").
// A host or user that ssh could take for an option, or that holds what a shell would see, is refused.
FolderTextParse ParseFolderText(std::string_view text);

// The sftp:// text of a folder, percent-encoding what would not read back the same (the percent sign,
// control characters, bytes that are not UTF-8).
std::string CanonicalFolderText(const RemoteFolder& folder);

// The name ssh is given and the texts show for the host: a name as it is, an IPv6 address in brackets.
std::string HostText(const RemoteFolder& folder);
