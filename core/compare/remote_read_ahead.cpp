#include "core/compare/remote_read_ahead.h"

#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_requests.h"

#include <algorithm>
#include <utility>

std::string RemoteChildPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

RemoteReadAhead::RemoteReadAhead(SftpSession& session, std::string top, bool recurse, std::size_t budgetBytes)
    : m_session(session), m_lister(session), m_bRecurse(recurse), m_budget(budgetBytes) {
    m_lister.KeepLongNames(false);
    m_seen.insert(top);
    m_folders[top];
    m_queued.emplace(std::string(), std::move(top));
}

FolderIdentity RemoteReadAhead::IdentityOf(const std::string& path) {
    auto [place, added] = m_identities.emplace(path, m_paths.size() + 1);
    if (added)
        m_paths.push_back(path);
    return {kRemoteFolderDevice, static_cast<ino_t>(place->second)};
}

const std::string& RemoteReadAhead::PathOf(const FolderIdentity& identity) const {
    static const std::string kNone;
    const std::uint64_t number = identity.inode;
    return identity.device == kRemoteFolderDevice && number >= 1 && number <= m_paths.size()
               ? m_paths[number - 1]
               : kNone;
}

void RemoteReadAhead::ReadAheadOf(const std::string& path, std::string place) {
    if (!m_bRecurse || !m_seen.insert(path).second)
        return;
    m_folders[path].place = place;
    m_queued.emplace(std::move(place), path);
}

void RemoteReadAhead::SendQueued() {
    // The window of folders being listed stays full while the listings ahead, finished or being made (at
    // the size listings have come so far), leave room in the budget.
    const std::size_t average = m_finishedListings ? m_finishedBytes / m_finishedListings : 0;
    while (!m_queued.empty() && m_held + m_listing * average < m_budget &&
           m_lister.Unfinished() < SftpFolderLister::kDefaultWindow) {
        std::string path = std::move(m_queued.begin()->second);
        m_queued.erase(m_queued.begin());
        auto folder = m_folders.find(path);
        if (folder == m_folders.end() || folder->second.state != State::Queued)
            continue;
        folder->second.state = State::Listing;
        ListNow(std::move(path));
    }
}

void RemoteReadAhead::ListNow(std::string path) {
    ++m_listing;
    m_lister.Add(std::move(path));
}

void RemoteReadAhead::Finished(Folder& folder) {
    folder.state = State::Ready;
    m_held += folder.listing.MemoryUsed();
    m_finishedBytes += folder.listing.MemoryUsed();
    ++m_finishedListings;
}

void RemoteReadAhead::Listed(SftpFolderListing listing) {
    --m_listing;
    auto place = m_folders.find(listing.path);
    if (place == m_folders.end())
        return;
    Folder& folder = place->second;
    // A folder that could not be read to its end is not listed at all, as locally.
    if (listing.error.IsError()) {
        folder.state = State::Failed;
        return;
    }
    m_entriesListed += listing.entries.size();
    // The sub-folders' places follow from their names' order; a link's is kept until it is known to lead
    // to a folder.
    std::vector<std::size_t> candidates;
    for (std::size_t index = 0; index < listing.entries.size(); ++index) {
        const SftpName& entry = listing.entries[index];
        const SftpFileType type = entry.attributes.Type();
        if ((type == SftpFileType::Folder || type == SftpFileType::Link) && !entry.name.empty() &&
            entry.name[0] != '.')
            candidates.push_back(index);
    }
    std::sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
        return listing.entries[a].name < listing.entries[b].name;
    });
    std::vector<std::string> places(listing.entries.size());
    for (std::size_t rank = 0; rank < candidates.size(); ++rank) {
        std::string& place = places[candidates[rank]];
        place = folder.place;
        for (int shift = 24; shift >= 0; shift -= 8)
            place += static_cast<char>((rank >> shift) & 0xff);
    }
    for (std::size_t index = 0; index < listing.entries.size(); ++index) {
        SftpName& entry = listing.entries[index];
        const SftpAttributes& attributes = entry.attributes;
        const SftpFileType type = attributes.Type();
        const bool dotName = !entry.name.empty() && entry.name[0] == '.';
        if (type == SftpFileType::Link) {
            // What a link is, is what it leads to; a name the walk never looks at needs no question.
            const long at = folder.listing.Add(entry.name, RemoteFolderListing::Kind::Unknown, true);
            if (at < 0 || dotName)
                continue;
            std::string path = RemoteChildPath(listing.path, entry.name);
            const SftpRequestId id = m_session.Send(SftpPathRequest(SftpType::Stat, path));
            ++m_linkRequests;
            m_links.emplace(id, LinkQuery{listing.path, static_cast<std::size_t>(at), std::move(path),
                                          std::move(places[index]), false});
            ++folder.unresolved;
        } else if (type == SftpFileType::Regular) {
            folder.listing.Add(entry.name, RemoteFolderListing::Kind::File, false, attributes.mtime);
        } else if (type == SftpFileType::Folder) {
            if (folder.listing.Add(entry.name, RemoteFolderListing::Kind::Folder, false) >= 0 && !dotName)
                ReadAheadOf(RemoteChildPath(listing.path, entry.name), std::move(places[index]));
        } else {
            folder.listing.Add(entry.name, RemoteFolderListing::Kind::Other, false);
        }
    }
    if (folder.unresolved == 0)
        Finished(folder);
}

void RemoteReadAhead::LinkAnswered(SftpReply reply) {
    auto node = m_links.extract(reply.id);
    LinkQuery query = std::move(node.mapped());
    auto place = m_folders.find(query.folder);
    if (place == m_folders.end())
        return;
    Folder& folder = place->second;
    using Kind = RemoteFolderListing::Kind;
    if (!query.realPath) {
        SftpResult<SftpAttributes> attributes = AttributesOf(std::move(reply));
        const SftpFileType type = attributes.value.Type();
        if (attributes.Ok() && type == SftpFileType::Folder) {
            const SftpRequestId id = m_session.Send(SftpPathRequest(SftpType::Realpath, query.path));
            ++m_linkRequests;
            query.realPath = true;
            m_links.emplace(id, std::move(query));
            return;
        }
        const Kind kind = !attributes.Ok()                ? Kind::Gone
                          : type == SftpFileType::Regular ? Kind::File
                                                          : Kind::Other;
        folder.listing.Resolve(query.entry, kind, attributes.value.mtime);
    } else {
        SftpResult<std::string> canonical = OneNameOf(std::move(reply));
        if (canonical.Ok()) {
            folder.listing.Resolve(query.entry, Kind::Folder, IdentityOf(canonical.value).inode);
            ReadAheadOf(canonical.value, std::move(query.place));
        } else {
            folder.listing.Resolve(query.entry, Kind::Gone);
        }
    }
    if (--folder.unresolved == 0 && folder.state == State::Listing)
        Finished(folder);
}

void RemoteReadAhead::Collect() {
    m_session.ReadArrived(std::chrono::milliseconds(0));
    for (bool more = true; more;) {
        more = false;
        SendQueued();
        while (std::optional<SftpFolderListing> listing = m_lister.NextArrived()) {
            Listed(std::move(*listing));
            more = true;
        }
        for (;;) {
            SftpReply reply = m_session.Arrived([this](SftpRequestId id) { return m_links.contains(id); });
            if (reply.id == 0)
                break;
            LinkAnswered(std::move(reply));
            more = true;
        }
    }
}

RemoteReadAhead::Result RemoteReadAhead::Take(const std::string& path, RemoteFolderListing& listing,
                                              const std::function<bool()>& keepWaiting) {
    listing.Clear();
    auto lastPump = std::chrono::steady_clock::now();
    for (;;) {
        Collect();
        auto place = m_folders.find(path);
        if (place == m_folders.end()) {
            // Taken before (a folder the walk enters again), or not read ahead: asked now.
            place = m_folders.emplace(path, Folder{}).first;
            place->second.state = State::Listing;
            ListNow(path);
            continue;
        }
        Folder& folder = place->second;
        if (folder.state == State::Queued) {
            folder.state = State::Listing;
            ListNow(path);
            continue;
        }
        if (m_session.IsBroken())
            return Result::Broken;
        if (folder.state == State::Ready) {
            m_held -= std::min(m_held, folder.listing.MemoryUsed());
            listing = std::move(folder.listing);
            m_folders.erase(place);
            return Result::Listed;
        }
        if (folder.state == State::Failed) {
            m_folders.erase(place);
            return Result::Unreadable;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPump >= kPumpInterval) {
            lastPump = now;
            if (keepWaiting && !keepWaiting())
                return Result::Stopped;
        }
        m_session.ReadArrived(kPumpInterval);
    }
}
