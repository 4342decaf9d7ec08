#pragma once

#include "core/compare/remote_folder_listing.h"
#include "core/sftp/sftp_folder_lister.h"
#include "core/sftp/sftp_session.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The folders of a remote side listed ahead of the walk, many at once over the side's one session
// (SftpFolderLister), so that the walk's folders cost no round trip each. It starts at the top folder and
// goes on, in the walk's depth-first order (sub-folders by their names' bytes), to every sub-folder the
// walk may enter: folders whose
// names do not start with a full stop, and the folders links lead to (each link asked with STAT, a link to
// a folder then with REALPATH for the canonical path that is its identity). Each canonical path is read
// ahead once, so a loop of links ends. Listings ahead of the walk hold at most a memory budget; a folder
// the walk asks for that is not read yet is asked at once. Everything runs on the walk's thread: the
// replies are taken in whenever the walk asks for a listing.
class RemoteReadAhead {
public:
    // keepWaiting is called about every kPumpInterval while the walk waits for the server; false stops the
    // wait.
    static constexpr std::chrono::milliseconds kPumpInterval{20};
    enum class Result { Listed, Unreadable, Stopped, Broken };

    // Reads ahead below top (a canonical path) when recurse, else only top itself.
    RemoteReadAhead(SftpSession& session, std::string top, bool recurse, std::size_t budgetBytes);

    // The identity of a remote folder from its canonical path, and the path back from it.
    FolderIdentity IdentityOf(const std::string& path);
    const std::string& PathOf(const FolderIdentity& identity) const;

    // The listing of the folder at path (canonical), waiting for it as long as keepWaiting answers true:
    // Unreadable for a folder the server did not list (gone, no permission), Broken once the session is.
    Result Take(const std::string& path, RemoteFolderListing& listing,
                const std::function<bool()>& keepWaiting);

    // The requests sent and the entries listed so far.
    std::size_t RequestsSent() const { return m_lister.RequestsSent() + m_linkRequests; }
    std::size_t EntriesListed() const { return m_entriesListed; }

private:
    enum class State { Queued, Listing, Ready, Failed };
    struct Folder {
        State state = State::Queued;
        RemoteFolderListing listing;
        std::size_t unresolved = 0; // links of the listing still being asked about
        // The folder's place in the walk's order: each level's place among its parent's sub-folders, as
        // four bytes big-endian, so that the lesser key comes first.
        std::string place;
    };
    struct LinkQuery {
        std::string folder;
        std::size_t entry;
        std::string path;
        std::string place; // the place of the folder it leads to
        bool realPath;     // the REALPATH of a link to a folder, after its STAT
    };

    // Takes in what has arrived and sends what the budget allows.
    void Collect();
    void SendQueued();
    void ListNow(std::string path);
    void Listed(SftpFolderListing listing);
    void LinkAnswered(SftpReply reply);
    void ReadAheadOf(const std::string& path, std::string place);
    void Finished(Folder& folder);

    SftpSession& m_session;
    SftpFolderLister m_lister;
    bool m_bRecurse;
    std::size_t m_budget;
    std::size_t m_held = 0;    // bytes of the finished listings the walk has not taken
    std::size_t m_listing = 0; // folders being listed
    std::size_t m_finishedBytes = 0;
    std::size_t m_finishedListings = 0;
    std::unordered_map<std::string, Folder> m_folders;
    std::map<std::string, std::string> m_queued; // folders to read ahead by their places, the next first
    std::unordered_set<std::string> m_seen;
    std::unordered_map<SftpRequestId, LinkQuery> m_links;
    std::size_t m_linkRequests = 0;
    std::size_t m_entriesListed = 0;
    std::unordered_map<std::string, std::uint64_t> m_identities;
    std::vector<std::string> m_paths; // by identity number - 1
};

// A path on the server joined with a name below it.
std::string RemoteChildPath(const std::string& folder, std::string_view name);
