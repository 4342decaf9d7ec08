#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The copy and delete requests the program hands to its file-operation service, and the questions the
// service asks while it carries one out. The service itself (RunFileOperation, file_operation_service.h)
// is toolkit-free; a window face answers the questions with dialogs, a test answers them from a script.

enum FileOperationKind : int {
    FO_COPY = 2,
    FO_DELETE = 3,
};

// Flag bits of a request.
inline constexpr std::uint32_t FOF_NOCONFIRMATION = 0x0010; // replace and delete without asking
inline constexpr std::uint32_t FOF_ALLOWUNDO = 0x0040;      // deleted and replaced files go to the Trash
inline constexpr std::uint32_t FOF_NOCONFIRMMKDIR = 0x0200; // create missing folders without asking

// One file of a request. For a copy, destination is the full path the copy gets (the partner file's own
// name where the pair has one); for a delete it is empty. Paths are the file system's bytes.
struct FileOperationItem {
    std::string source;
    std::string destination;
};

struct FileOperationRequest {
    int operation = FO_COPY;
    std::vector<FileOperationItem> items;
    std::string destinationFolder; // copy: the folder every destination lies in; empty for a delete
    std::uint32_t flags = FOF_ALLOWUNDO;
    // The compared folder every item (for a copy, every destination) lies in or below, opened once by its
    // path; each item's folder is then opened from it level by level without following links. Empty: a
    // delete opens each item's folder by its own path, a copy its destination folder by its path.
    std::string comparedFolder = {};
    // A copy's sources: the compared folder every source lies in or below, opened once by its path; each
    // source's folder is opened from it level by level without following links. Empty: each source is
    // opened by its path.
    std::string sourceComparedFolder = {};
};

struct FileOperationResult {
    bool aborted = false; // some part was cancelled, skipped, refused or failed
    // Of the request's files: those copied (or deleted), those kept because the destination was newer,
    // and those given up after an error. The rest were skipped or not reached.
    std::uint64_t done = 0;
    std::uint64_t keptNewer = 0;
    std::uint64_t failed = 0;
};

// Answers to a question that may be given once for the rest of the request. NoToAll, offered only by the
// replace question, is No for this file and every later one.
enum class ConfirmAnswer { Yes, YesToAll, No, NoToAll, Cancel };
// Answers to a per-file error. SkipAll, offered only for an error that recurs, skips this file and every
// later file of the request that meets the same error, without asking again.
enum class ErrorAnswer { Retry, Skip, SkipAll, Cancel };

// A file's last-write time to the nanosecond, its size, and whether it has no write permission at all.
struct FileStamp {
    std::timespec time{};
    std::uint64_t size = 0;
    bool readOnly = false;
};

// The files and bytes of a whole command, whose requests one progress window follows.
struct FileOperationTotals {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};

// The bytes a request's files hold: the sizes of its regular source files.
std::uint64_t RequestBytes(const FileOperationRequest& request);

struct FileOperationProgress {
    std::string currentFile; // the source path being worked on
    std::uint64_t filesDone = 0;
    std::uint64_t filesTotal = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
};

// The questions and reports of one request, asked in order on the calling thread.
class FileOperationPrompts {
public:
    virtual ~FileOperationPrompts() = default;

    // Called often (at least between files and between large chunks of one file); false cancels the
    // request at once. A window face shows its progress window only once a request has run for about
    // half a second, and keeps the window responsive here.
    virtual bool Progress(const FileOperationProgress& progress) = 0;

    // Replace the existing destination (existing) with a copy of source (incoming)? Asked unless
    // FOF_NOCONFIRMATION is set; the face says so when existing is read-only. No skips the file and marks
    // the request aborted.
    virtual ConfirmAnswer ConfirmReplace(const std::string& destination, const FileStamp& existing,
                                         const FileStamp& incoming) = 0;

    // Create the missing destination folder (and its missing parents)? Asked unless FOF_NOCONFIRMMKDIR is
    // set. No skips the files bound for it and marks the request aborted.
    virtual ConfirmAnswer ConfirmNewFolder(const std::string& folder) = 0;

    // Move count items to the Trash (permanently: false when the request has no FOF_ALLOWUNDO)? Asked once
    // per delete request unless FOF_NOCONFIRMATION is set; false aborts the request before anything goes.
    virtual bool ConfirmDelete(std::size_t count, bool permanently) = 0;

    // No Trash can take path (its file system has none, or the Trash cannot be used: no home folder, no
    // room, no permission): delete it (or, for a copy, the file it would replace) permanently? Asked even
    // with FOF_NOCONFIRMATION, since the request asked for undo. No skips the file and marks the request
    // aborted.
    virtual ConfirmAnswer ConfirmPermanent(const std::string& path, bool replacing) = 0;

    // The server of the destination folder cannot make the copies durable (it offers no fsync): copy
    // there anyway? Asked once per request, before anything is copied. No skips the request's files and
    // marks it aborted.
    virtual ConfirmAnswer ConfirmWithoutFlush(const std::string& folder) = 0;

    // The destination changed after the comparison and is now newer than the source: it is kept, the
    // file is skipped and the request counts as aborted. The face tells the user which file and why.
    virtual void ReportNewerDestination(const std::string& destination, const FileStamp& existing,
                                        const FileStamp& incoming) = 0;

    // An error on one file: reason is the system's text for it (strerror's, or the program's own).
    // recurring is the error's number when it will most likely meet every following file too (the disk is
    // full, over quota or read-only), else 0: the face then offers SkipAll as well. Skip, SkipAll and Cancel
    // mark the request aborted.
    virtual ErrorAnswer ReportError(const std::string& path, const std::string& reason, int recurring) = 0;

    // These copies (destinations, in file order) are in place without some of their extended attributes
    // or their access control list, which the destination's file system does not support (FileSystem),
    // or without what a server cannot keep (Server: those, a time's fraction of a second, a time outside
    // 1970 to 2106). Told once, at the end of a copy request; the copies count as done, so this alone does
    // not abort the request.
    enum class LostOn { FileSystem, Server };
    virtual void ReportLostAttributes(const std::vector<std::string>& destinations, LostOn where) = 0;
};
