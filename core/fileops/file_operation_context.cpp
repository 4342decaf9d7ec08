#include "core/fileops/file_operation_context.h"

#include <algorithm>
#include <sys/stat.h>

FileOperationContext::FileOperationContext(const FileOperationRequest& request, FileOperationPrompts& prompts,
                                           FileCommandSession* session)
    : m_request(request), m_prompts(prompts),
      m_ownSession(session ? nullptr : std::make_unique<FileCommandSession>()),
      m_session(session ? session : m_ownSession.get()) {
    m_progress.filesTotal = request.items.size();
    m_progress.bytesTotal = RequestBytes(request);
}

std::uint64_t RequestBytes(const FileOperationRequest& request) {
    std::uint64_t bytes = 0;
    for (const FileOperationItem& item : request.items) {
        struct stat info;
        if (IsFullPath(item.source) && ::stat(item.source.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            bytes += static_cast<std::uint64_t>(info.st_size);
    }
    return bytes;
}

bool FileOperationContext::ReportProgress(const std::string& currentFile, std::uint64_t currentBytes) {
    if (m_bStopped)
        return false;
    m_progress.currentFile = currentFile;
    FileOperationProgress shown = m_progress;
    shown.bytesDone = std::min(shown.bytesTotal, shown.bytesDone + currentBytes);
    if (!m_prompts.Progress(shown))
        Stop();
    return !m_bStopped;
}

void FileOperationContext::FinishFile(std::uint64_t size) {
    ++m_progress.filesDone;
    m_progress.bytesDone = std::min(m_progress.bytesTotal, m_progress.bytesDone + size);
}

void FileOperationContext::KeepNewer(const std::string& destination, const FileStamp& existing,
                                     const FileStamp& incoming) {
    m_prompts.ReportNewerDestination(destination, existing, incoming);
    ++m_result.keptNewer;
    MarkAborted();
}

ErrorAnswer FileOperationContext::ReportError(const std::string& path, const SystemError& error) {
    const int recurring = IsRecurringError(error.number) ? error.number : 0;
    if (recurring && std::ranges::find(m_skippedErrors, recurring) != m_skippedErrors.end()) {
        ++m_result.failed;
        MarkAborted();
        return ErrorAnswer::Skip;
    }
    ErrorAnswer answer = m_prompts.ReportError(path, error.text, recurring);
    if (answer == ErrorAnswer::SkipAll) {
        if (recurring)
            m_skippedErrors.push_back(recurring);
        answer = ErrorAnswer::Skip;
    }
    if (answer == ErrorAnswer::Skip) {
        ++m_result.failed;
        MarkAborted();
    } else if (answer == ErrorAnswer::Cancel)
        Stop();
    return answer;
}

FileOperationContext::Decision FileOperationContext::Decide(ConfirmAnswer answer, bool& yesToAll) {
    switch (answer) {
    case ConfirmAnswer::YesToAll:
        yesToAll = true;
        return Decision::Go;
    case ConfirmAnswer::Yes:
        return Decision::Go;
    case ConfirmAnswer::No:
    case ConfirmAnswer::NoToAll:
        MarkAborted();
        return Decision::Skip;
    case ConfirmAnswer::Cancel:
        break;
    }
    Stop();
    return Decision::Stop;
}

bool IsFullPath(std::string_view path) {
    return !path.empty() && path.front() == '/';
}
