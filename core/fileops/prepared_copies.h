#pragma once

#include "core/fileops/file_copy.h"
#include "core/fileops/file_operation.h"
#include "core/fileops/group_flush.h"
#include "core/fileops/hidden_temporary.h"
#include "core/system/unique_fd.h"

#include <cstddef>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// A copy of an upcoming request's made ahead, under its hidden temporary name: nothing else of it is
// done, nothing is asked and nothing takes a name until its request runs.
struct PreparedCopy {
    std::size_t index = 0;                  // of the item in its request
    std::shared_ptr<const UniqueFd> folder; // the folder the temporary lies in; outlives the temporary
    struct stat folderInfo {};
    std::string name;      // the final name inside the folder
    struct stat source {}; // the source as it was opened
    HiddenTemporary temporary;
    CopiedAttributes attributes;
    bool destinationAbsent = false;
    bool flushed = false; // made durable
};

// The copies made ahead for the command's upcoming requests, so that one flush makes the copies of many
// requests durable: the request that finds the next one without copies made ahead copies the first files
// of the upcoming requests (those that need no question: the destination folder exists, and nothing is
// under the name or an older file is to be replaced without asking; and small ones) and flushes them with
// its own. Each request checks its copies again before it takes them over; a copy not taken over is
// removed with its temporary.
class PreparedCopies {
public:
    // The command's requests to come, in order: copies made for any other request go.
    void KeepFor(const std::vector<const FileOperationRequest*>& upcoming);
    // Whether the first of the upcoming requests has had no copies made ahead.
    bool Due(const std::vector<const FileOperationRequest*>& upcoming) const;
    // Copies the first files of the upcoming requests that have had none made, up to a limit; replacesAll:
    // the replace question was answered for the whole command.
    void Prepare(const std::vector<const FileOperationRequest*>& upcoming, bool replacesAll);
    // The copies not yet flushed, for the next flush; Flushed takes its errors in the same order.
    std::vector<GroupFlushWork::File> Unflushed() const;
    void Flushed(const std::vector<int>& errors);
    // The durable copies made for this request, in its order; those of the requests before it go.
    std::vector<PreparedCopy> Take(const FileOperationRequest& request);

private:
    struct Made {
        const FileOperationRequest* request;
        std::vector<PreparedCopy> copies;
    };
    bool PrepareFor(const FileOperationRequest& request, bool replacesAll, std::size_t& budget,
                    std::vector<PreparedCopy>& copies);

    std::vector<Made> m_made; // in the order of the requests
};

// Whether a copy may go ahead without a question, as it stands: nothing is under the name, or an older
// file that is replaced without asking (replacesAll, or the request says so). existing: the destination's
// status when it is there.
bool CopyNeedsNoQuestion(const FileOperationRequest& request, bool replacesAll, const struct stat* existing,
                         const struct stat& source);
