#include "core/sftp/sftp_folder_lister.h"

#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_requests.h"

#include <algorithm>
#include <utility>

namespace {

std::size_t FittedWindow(const SftpSession& session, std::size_t window) {
    std::uint64_t handles = session.Limits().maxOpenHandles;
    // A quarter of the server's handles stay free for the files being copied meanwhile.
    if (handles > 0)
        window = std::min<std::uint64_t>(window, std::max<std::uint64_t>(1, handles - handles / 4));
    return std::max<std::size_t>(1, window);
}

// OpenSSH's server gives at most this many names a READDIR: a reply as full leaves more to read.
constexpr std::size_t kFullReaddir = 100;

bool IsDotEntry(const std::string& name) {
    return name == "." || name == "..";
}

} // namespace

SftpFolderLister::SftpFolderLister(SftpSession& session, std::size_t window)
    : m_session(session), m_window(FittedWindow(session, window)) {}

void SftpFolderLister::Add(std::string path) {
    m_queued.push_back(std::move(path));
}

void SftpFolderLister::SendFor(std::uint64_t number, Folder& folder, PacketWriter request) {
    ++m_requestsSent;
    ++folder.outstanding;
    m_inFlight.emplace(m_session.Send(std::move(request)), number);
}

void SftpFolderLister::OpenQueued() {
    while (m_open.size() < m_window && !m_queued.empty()) {
        const std::uint64_t number = m_nextFolder++;
        Folder& folder = m_open[number];
        folder.listing.path = std::move(m_queued.front());
        m_queued.pop_front();
        SendFor(number, folder, SftpPathRequest(SftpType::Opendir, folder.listing.path));
    }
}

void SftpFolderLister::Advance(std::uint64_t number, SftpReply reply) {
    auto place = m_open.find(number);
    Folder& folder = place->second;
    --folder.outstanding;
    switch (folder.stage) {
    case Stage::Opening: {
        SftpResult<std::string> handle = HandleOf(std::move(reply));
        if (!handle.Ok()) {
            folder.listing.error = std::move(handle.error);
            m_finished.push_back(std::move(folder.listing));
            folder.stage = Stage::Closing;
            break;
        }
        folder.handle = std::move(handle.value);
        folder.stage = Stage::Reading;
        // Two READDIRs at once: a small folder's names and its end come in one round trip.
        for (int request = 0; request < 2; ++request)
            SendFor(number, folder, SftpHandleRequest(SftpType::Readdir, folder.handle));
        break;
    }
    case Stage::Reading: {
        bool ended = reply.endOfFile;
        SftpResult<std::vector<SftpName>> names = NamesOf(std::move(reply));
        if (!names.Ok()) {
            folder.listing.error = std::move(names.error);
            ended = true;
        }
        const std::size_t count = names.value.size();
        for (SftpName& entry : names.value) {
            if (IsDotEntry(entry.name))
                continue;
            if (!m_keepLongNames)
                std::string().swap(entry.longName);
            folder.listing.entries.push_back(std::move(entry));
        }
        if (!ended) {
            // A full reply leaves more to read: another READDIR keeps two in flight. After a short one the
            // READDIR in flight finds the end, or one is sent where none is.
            if (count >= kFullReaddir || folder.outstanding == 0)
                SendFor(number, folder, SftpHandleRequest(SftpType::Readdir, folder.handle));
            break;
        }
        // A folder read to its end is listed at once, whatever its close says: the caller goes on (to the
        // folders below it) while the CLOSE is on its way.
        m_finished.push_back(std::move(folder.listing));
        folder.listing = {};
        folder.stage = Stage::Closing;
        if (!m_session.IsBroken())
            SendFor(number, folder, SftpHandleRequest(SftpType::Close, folder.handle));
        break;
    }
    case Stage::Closing:
        break;
    }
    if (folder.stage == Stage::Closing && folder.outstanding == 0)
        m_open.erase(place);
}

std::optional<SftpFolderListing> SftpFolderLister::Next() {
    return Take(true);
}

std::optional<SftpFolderListing> SftpFolderLister::NextArrived() {
    return Take(false);
}

std::optional<SftpFolderListing> SftpFolderLister::Take(bool wait) {
    const auto mine = [this](SftpRequestId id) { return m_inFlight.contains(id); };
    for (;;) {
        OpenQueued();
        if (!m_finished.empty()) {
            SftpFolderListing listing = std::move(m_finished.front());
            m_finished.pop_front();
            return listing;
        }
        if (m_inFlight.empty())
            return std::nullopt;
        SftpReply reply = wait ? m_session.Next(mine) : m_session.Arrived(mine);
        if (!wait && reply.id == 0)
            return std::nullopt;
        auto node = m_inFlight.extract(reply.id);
        if (node.empty()) {
            // None of ours is left in the session (another caller collected them): they end with its error.
            for (auto& [number, folder] : m_open) {
                if (folder.stage == Stage::Closing)
                    continue;
                folder.listing.error = reply.error;
                m_finished.push_back(std::move(folder.listing));
            }
            m_open.clear();
            m_inFlight.clear();
            continue;
        }
        Advance(node.mapped(), std::move(reply));
    }
}

std::vector<SftpFolderListing> SftpListFolders(SftpSession& session, const std::vector<std::string>& paths,
                                               std::size_t window) {
    SftpFolderLister lister(session, window);
    std::unordered_map<std::string, std::deque<std::size_t>> places;
    for (std::size_t index = 0; index < paths.size(); ++index) {
        lister.Add(paths[index]);
        places[paths[index]].push_back(index);
    }
    std::vector<SftpFolderListing> listings(paths.size());
    while (std::optional<SftpFolderListing> listing = lister.Next()) {
        std::deque<std::size_t>& indexes = places[listing->path];
        listings[indexes.front()] = std::move(*listing);
        indexes.pop_front();
    }
    return listings;
}
