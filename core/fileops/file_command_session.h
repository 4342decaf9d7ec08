#pragma once

#include "core/fileops/file_operation.h"
#include "core/fileops/prepared_copies.h"
#include "core/fileops/remote_link.h"
#include "core/fileops/trash.h"
#include "core/fileops/worker_pool.h"
#include "core/system/unique_fd.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the requests of one command share, one request at a time: the Trash folders, found and opened once
// (and rid of a killed run's leftovers once), and the folders whose new names are not yet durable. Each
// copy is flushed before it takes its name; the folders it went into, and the Trash folders its replaced
// file was linked into, are flushed with the next request's first flush or, at the latest, as the session
// ends. It also holds the replace question's Yes to All, and the next request's copies made ahead. A request
// run without a command has a session of its own, which ends with it. The links to the servers of remote
// folders are made once per command too, through the connector its owner sets.
class FileCommandSession {
public:
    FileCommandSession() = default;
    // Ends the request thread, then flushes every folder still outstanding.
    ~FileCommandSession();
    FileCommandSession(const FileCommandSession&) = delete;
    FileCommandSession& operator=(const FileCommandSession&) = delete;

    Trash& Trashes() { return m_trash; }
    // The open folder is flushed later (a handle of its own is kept for that).
    void FlushLater(int folderFd);
    // The Trash folders entries went into since this was last called are flushed later.
    void FlushTrashLater();
    // The folders still to be flushed, for a flush that covers them; they stay open while the caller holds
    // them.
    std::vector<UniqueFd> TakeOutstanding();

    // How the command reaches remote folders; without one, a request on a remote folder fails.
    void SetRemoteConnector(RemoteConnector connector) { m_connector = std::move(connector); }
    // The command's link to the folder's server, made on first use; a link whose session broke is made
    // anew. Null, with error set to the shown text, when it cannot be had.
    RemoteLink* Remote(const RemoteFolder& folder, const RemoteWait& keepWaiting, std::string& error);

    // The replace question was answered Yes to All: the command's later requests replace without asking,
    // as the answer holds for the whole command.
    void ReplaceAll() { m_replaceAll = true; }
    bool ReplacesAll() const { return m_replaceAll; }

    // The requests the command runs from the one about to run on, in order, if nothing stops it; each stays
    // where it is until it has run. The first files of those after the running one may be copied ahead
    // (Prepared).
    void SetUpcoming(std::vector<const FileOperationRequest*> requests);
    const std::vector<const FileOperationRequest*>& Upcoming() const { return m_upcoming; }
    PreparedCopies& Prepared() { return m_prepared; }

    // The one thread the command's requests run on in turn, started when first asked for (it has no
    // threads when the system gave none), so that no request waits for a thread of its own to start.
    WorkerPool& RequestThread();

private:
    Trash m_trash;
    std::vector<UniqueFd> m_outstanding;
    RemoteConnector m_connector;
    std::vector<std::pair<RemoteFolder, std::unique_ptr<RemoteLink>>> m_links;
    bool m_replaceAll = false;
    std::vector<const FileOperationRequest*> m_upcoming;
    PreparedCopies m_prepared;
    std::unique_ptr<WorkerPool> m_requestThread;
};
