#pragma once

#include "core/fileops/file_command_session.h"
#include "core/fileops/file_operation.h"
#include "core/fileops/system_error.h"
#include "core/system/translation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What the copy and delete runs of one request share: the prompts, the running totals, the answers given
// for the rest of the request and whether the request was aborted or stopped, and the session of the
// command the request belongs to.
class FileOperationContext {
public:
    // session: the command's, or null for a request of its own (which then has a session of its own).
    FileOperationContext(const FileOperationRequest& request, FileOperationPrompts& prompts,
                         FileCommandSession* session = nullptr);

    const FileOperationRequest& Request() const { return m_request; }
    FileOperationPrompts& Prompts() { return m_prompts; }
    FileCommandSession& Session() { return *m_session; }
    const FileCommandSession& Session() const { return *m_session; }
    bool HasFlag(std::uint32_t flag) const { return (m_request.flags & flag) != 0; }

    // Some part was skipped, refused, failed or cancelled.
    void MarkAborted() { m_result.aborted = true; }
    // A file was copied (or deleted).
    void CountDone() { ++m_result.done; }
    // Files given up without a question of their own (their request's side could not be reached).
    void CountFailed(std::uint64_t files) { m_result.failed += files; }
    // The destination is newer than the source: it is kept, the user told, and the request aborted.
    void KeepNewer(const std::string& destination, const FileStamp& existing, const FileStamp& incoming);
    // Nothing further is done (Cancel, or Progress said stop).
    void Stop() {
        m_bStopped = true;
        m_result.aborted = true;
    }
    bool Stopped() const { return m_bStopped; }
    FileOperationResult Result() const { return m_result; }

    // Reports progress on the current file with bytes of it done; false (and Stopped()) when the user
    // cancelled.
    bool ReportProgress(const std::string& currentFile, std::uint64_t currentBytes = 0);
    // The current file is finished (copied, deleted or skipped); size is its share of the byte total.
    void FinishFile(std::uint64_t size);

    // A per-file error, asked and recorded: Skip marks the request aborted, Cancel stops it. An error that
    // recurs (full disk, quota, read-only file system: told by its number) is asked with Skip All too; once
    // that was chosen, later files meeting the same error are skipped without a question. Skip All is
    // returned as Skip. The user is shown the error's text.
    ErrorAnswer ReportError(const std::string& path, const SystemError& error);

    enum class Decision { Go, Skip, Stop };
    // Records a Yes / Yes to all / No / No to all / Cancel answer: Yes to all sets yesToAll for the rest of
    // the request, No (or No to all) marks the request aborted (the file is skipped), Cancel stops it.
    Decision Decide(ConfirmAnswer answer, bool& yesToAll);

private:
    const FileOperationRequest& m_request;
    FileOperationPrompts& m_prompts;
    FileOperationProgress m_progress;
    FileOperationResult m_result;
    bool m_bStopped = false;
    std::vector<int> m_skippedErrors; // the recurring errors answered with Skip All
    std::unique_ptr<FileCommandSession> m_ownSession;
    FileCommandSession* m_session;
};

// A path that names its place from the root; anything else would be taken relative to the process's
// current folder, which a request never means.
bool IsFullPath(std::string_view path);

// Reasons of our own, where the system has no errno for the case; OwnError shows them translated.
inline constexpr const char* kNoDestinationFolderText = Translatable("No destination folder");
inline constexpr const char* kNotFullPathText = Translatable("Not a full path");
inline constexpr const char* kOutsideDestinationText = Translatable("Not inside the destination folder");
inline constexpr const char* kNotRegularFileText = Translatable("Not a regular file");
inline constexpr const char* kSourceChangedText = Translatable("The file changed while it was being copied");
inline constexpr const char* kTemporaryReplacedText =
    Translatable("The hidden file the copy was written to was replaced by another file or a link; the copy "
                 "was not put in place");
inline constexpr const char* kCopyMismatchText = Translatable(
    "The copy's size, permissions, extended attributes or last-write time differ from the original");
