#pragma once

#include "core/sftp/sftp_error.h"
#include "core/sftp/sftp_session.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// One folder's listing: its entries (without "." and ".."), names as the server sent their bytes, or the
// error that ended it (with what was read before the error).
struct SftpFolderListing {
    std::string path;
    std::vector<SftpName> entries;
    SftpError error;
};

// Lists many folders at once over one session: up to a window of folders are open together, each with its
// next requests in flight (OPENDIR; two READDIRs at a time while the replies come full, until the end;
// CLOSE), and the listings are handed out as they finish, once the end is read (the CLOSE is collected
// later). The window is kept under the server's limit of
// open handles where it names one.
class SftpFolderLister {
public:
    static constexpr std::size_t kDefaultWindow = 256;

    explicit SftpFolderLister(SftpSession& session, std::size_t window = kDefaultWindow);

    // Whether the entries keep the server's ls-style lines (they do unless told otherwise); a caller that
    // needs only names and attributes holds less without them.
    void KeepLongNames(bool keep) { m_keepLongNames = keep; }
    // Queues a folder; it is opened once the window has room.
    void Add(std::string path);
    // The next finished listing, in the order they finish; none once every folder added is done and closed.
    std::optional<SftpFolderListing> Next();
    // The next finished listing from the replies that have arrived (SftpSession::ReadArrived), without
    // waiting; none when no listing is finished by them.
    std::optional<SftpFolderListing> NextArrived();
    // Folders added and not yet handed out.
    std::size_t Unfinished() const { return m_queued.size() + m_open.size() + m_finished.size(); }

    // The requests sent so far.
    std::size_t RequestsSent() const { return m_requestsSent; }

private:
    // The next finished listing, waiting for replies (wait) or from those that have arrived.
    std::optional<SftpFolderListing> Take(bool wait);

    enum class Stage { Opening, Reading, Closing };
    struct Folder {
        SftpFolderListing listing;
        std::string handle;
        Stage stage = Stage::Opening;
        std::size_t outstanding = 0; // its requests in flight
    };

    void OpenQueued();
    void SendFor(std::uint64_t number, Folder& folder, PacketWriter request);
    void Advance(std::uint64_t number, SftpReply reply);

    SftpSession& m_session;
    std::size_t m_window;
    std::deque<std::string> m_queued;
    std::unordered_map<std::uint64_t, Folder> m_open;            // the folders open or opening, by number
    std::unordered_map<SftpRequestId, std::uint64_t> m_inFlight; // each request's folder
    std::uint64_t m_nextFolder = 0;
    std::deque<SftpFolderListing> m_finished;
    std::size_t m_requestsSent = 0;
    bool m_keepLongNames = true;
};

// Lists the folders with a lister and gives the listings in the order of paths.
std::vector<SftpFolderListing> SftpListFolders(SftpSession& session, const std::vector<std::string>& paths,
                                               std::size_t window = SftpFolderLister::kDefaultWindow);
