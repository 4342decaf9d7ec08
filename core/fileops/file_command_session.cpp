#include "core/fileops/file_command_session.h"

#include "core/system/translation.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

FileCommandSession::~FileCommandSession() {
    m_requestThread.reset();
    for (const UniqueFd& folder : m_outstanding)
        ::fsync(folder.Get());
}

void FileCommandSession::FlushLater(int folderFd) {
    UniqueFd own(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    if (own.IsOpen())
        m_outstanding.push_back(std::move(own));
    else
        ::fsync(folderFd); // no handle to be had: flushed now
}

void FileCommandSession::FlushTrashLater() {
    for (int folder : m_trash.TakeTouched())
        FlushLater(folder);
}

WorkerPool& FileCommandSession::RequestThread() {
    if (!m_requestThread || m_requestThread->Threads() == 0)
        m_requestThread = std::make_unique<WorkerPool>(1);
    return *m_requestThread;
}

void FileCommandSession::SetUpcoming(std::vector<const FileOperationRequest*> requests) {
    m_upcoming = std::move(requests);
    m_prepared.KeepFor(m_upcoming);
}

std::vector<UniqueFd> FileCommandSession::TakeOutstanding() {
    return std::exchange(m_outstanding, {});
}

RemoteLink* FileCommandSession::Remote(const RemoteFolder& folder, const RemoteWait& keepWaiting,
                                       std::string& error) {
    auto found = std::ranges::find_if(m_links, [&](const auto& link) { return link.first == folder; });
    if (found != m_links.end()) {
        if (!found->second->Session().IsBroken())
            return found->second.get();
        m_links.erase(found);
    }
    if (!m_connector) {
        error = FormatText(Translate("No connection to %s can be made here"), HostText(folder).c_str());
        return nullptr;
    }
    std::unique_ptr<RemoteLink> link = m_connector(folder, keepWaiting, error);
    if (!link)
        return nullptr;
    m_links.emplace_back(folder, std::move(link));
    return m_links.back().second.get();
}
