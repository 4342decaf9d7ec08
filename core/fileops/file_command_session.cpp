#include "core/fileops/file_command_session.h"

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
