#pragma once

#include "core/fileops/file_operation_context.h"
#include "core/fileops/single_file_copy.h"
#include "core/system/unique_fd.h"

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/types.h>

// The folder and name of the item's destination; false, with failure set, when the item cannot be copied
// as it stands. A source on a server (remoteSource) is named by its folder text instead of a full path.
bool SplitDestination(const FileOperationItem& item, std::string& folderPath, std::string& name,
                      CopyFailure& failure, bool remoteSource = false);

// One destination folder, open while copies use it.
struct DestinationFolder {
    UniqueFd fd;
    dev_t device = 0;
    std::size_t pendingCopies = 0; // copies being made or waiting to be renamed into it
    bool renamedInto = false;      // a copy was renamed into it since the last flush began
    bool beingFlushed = false;     // the running flush uses its descriptor
    std::size_t number = 0;        // in the order the folders were opened: one worker serves a folder
};

// The destination folders of one copy request, opened when first needed and kept while copies use them.
// Every folder below the top folder is reached from one handle without following links: the top folder
// (the request's compared folder, or, where it names none, its destination folder) opened by its path,
// or, while it is missing, its nearest folder that exists.
class DestinationFolderCache {
public:
    // beforeQuestion is called before the user is asked to create a folder, so that every finished copy
    // is in place first.
    DestinationFolderCache(FileOperationContext& context, std::function<void()> beforeQuestion);
    DestinationFolderCache(const DestinationFolderCache&) = delete;
    DestinationFolderCache& operator=(const DestinationFolderCache&) = delete;

    // The open folder at path, created (with its missing parents) when the user agrees; null when the
    // files bound for it are skipped (failure left empty), it cannot be had (failure says why) or, unless
    // mayAsk, it would take a question. Every level below the top folder is opened and made without
    // following links, so a folder swapped for a link never leads a copy elsewhere; a folder once open
    // stays the folder it was, wherever it is moved, until it is closed.
    DestinationFolder* Open(const std::string& path, CopyFailure& failure, bool mayAsk = true);

    template <typename Visit> void ForEach(const Visit& visit) {
        for (auto& entry : m_folders)
            visit(entry.second);
    }

    // Keeps open only the folders that copies still need (and the one asked for last), so a request over
    // many folders holds few descriptors.
    void CloseIdle();

private:
    bool OpenRoot(CopyFailure& failure);

    FileOperationContext& m_context;
    const std::function<void()> m_beforeQuestion;
    const std::string m_destinationFolder;
    const bool m_compared; // the request names a compared folder
    const std::string m_topFolder;
    UniqueFd m_root;
    std::string m_rootPath;
    bool m_rootLooked = false;
    CopyFailure m_rootFailure;
    std::map<std::string, DestinationFolder> m_folders;
    std::set<std::string> m_cleanedFolders; // leftovers removed during this request
    std::set<std::string> m_refusedFolders;
    std::string m_lastFolder;
    std::size_t m_foldersOpened = 0;
    bool m_newFolderToAll = false;
};
