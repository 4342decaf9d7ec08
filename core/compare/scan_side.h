#pragma once

#include "core/system/directory_search.h"
#include "core/system/folder_chain.h"
#include "core/system/folder_identity_set.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class RemoteReadAhead;

// One side of a comparison's walk: the folder text of the folder pair being compared, the open folders
// that lead to it, and every folder entered so far. A folder reached through a symbolic link is entered
// only when it has not been entered on this side before, by any path, so every folder is entered at most
// once through links. One reached without a link is entered as well, unless it is on the current path
// with no link in between: that is a folder mounted inside itself, whose walk would never end. Below a
// folder that is not entered or cannot be opened, nothing is opened on this side. An empty folder text is
// a side that is empty at every depth.
//
// A side on an SSH server (remote not null) has no open folders: it keeps the canonical path of each
// level, and a folder's identity is its canonical path's (RemoteReadAhead::IdentityOf). There a folder
// is entered only where this side's listing has it.
class ScanSide {
public:
    // remote, topPath and topExists for a remote side: its read-ahead, the top folder's canonical path,
    // and whether that is a folder.
    explicit ScanSide(const std::string& topFolder, RemoteReadAhead* remote = nullptr,
                      const std::string& topPath = {}, bool topExists = false);
    ScanSide(const ScanSide&) = delete;
    ScanSide& operator=(const ScanSide&) = delete;

    // Goes down into the sub-folder name; listed tells whether this side's listing has it, link whether the
    // entry is a symbolic link, and target the folder it leads to.
    void Enter(const std::string& name, bool listed, bool link, const FolderIdentity& target);
    // Goes back up to the parent folder.
    void Leave();

    // Whether the folder text is not empty.
    bool IsPresent() const { return m_bPresent; }
    // Whether the current folder is entered and open: its handle is then Handle().
    bool IsOpen() const { return m_bPresent && m_nMissing == 0; }
    int Handle() const { return m_chain.Handle(); }
    // A handle from which the current folder can be listed, -1 when it cannot be read.
    int ListingHandle() { return m_chain.ListingHandle(); }
    const FolderIdentity& Identity() const { return m_pRemote ? m_open.back().identity : m_chain.Identity(); }
    // A remote side's read-ahead (null for a local side), and the canonical path of its current folder.
    RemoteReadAhead* Remote() const { return m_pRemote; }
    const std::string& RemotePath() const { return m_remotePaths.back(); }
    const std::string& Folder() const { return m_folder; }
    // The bytes that the folder text at level adds to the one above it (0 is the top: its whole text);
    // level is at most the current folder's.
    std::string_view FolderTail(std::size_t level) const;
    FolderChain& Chain() { return m_chain; }
    // Whether a folder could not be opened for want of file handles: this side is then not known.
    bool RanOutOfHandles() const { return m_chain.RanOutOfHandles(); }

private:
    // Records the folder below the deepest one entered as entered; false when it must not be entered.
    bool MarkEntered(const FolderIdentity& identity, bool link);
    void EnterRemote(const std::string& name, bool listed, bool link, const FolderIdentity& target);

    struct OpenLevel {
        FolderIdentity identity;
        bool link; // entered through a symbolic link
    };

    bool m_bPresent;
    std::string m_folder;
    std::vector<std::size_t> m_parentLengths; // the folder text's length at each level above
    std::size_t m_nMissing = 0;               // levels at the bottom that are not open
    FolderChain m_chain;
    FolderIdentitySet m_entered; // every folder entered on this side
    std::vector<OpenLevel> m_open;
    RemoteReadAhead* m_pRemote;
    std::vector<std::string> m_remotePaths; // a remote side's canonical path of each level entered
};
