#pragma once

#include "core/system/directory_search.h"
#include "core/system/folder_chain.h"
#include "core/system/folder_identity_set.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One side of a comparison's walk: the folder text of the folder pair being compared, the open folders
// that lead to it, and every folder entered so far. A folder reached through a symbolic link is entered
// only when it has not been entered on this side before, by any path, so every folder is entered at most
// once through links. One reached without a link is entered as well, unless it is on the current path
// with no link in between: that is a folder mounted inside itself, whose walk would never end. Below a
// folder that is not entered or cannot be opened, nothing is opened on this side. An empty folder text is
// a side that is empty at every depth.
class ScanSide {
public:
    explicit ScanSide(const std::string& topFolder);
    ScanSide(const ScanSide&) = delete;
    ScanSide& operator=(const ScanSide&) = delete;

    // Goes down into the sub-folder name; link tells whether the entry is a symbolic link, and target the
    // folder it leads to.
    void Enter(const std::string& name, bool link, const FolderIdentity& target);
    // Goes back up to the parent folder.
    void Leave();

    // Whether the folder text is not empty.
    bool IsPresent() const { return m_bPresent; }
    // Whether the current folder is entered and open: its handle is then Handle().
    bool IsOpen() const { return m_bPresent && m_nMissing == 0; }
    int Handle() const { return m_chain.Handle(); }
    // A handle from which the current folder can be listed, -1 when it cannot be read.
    int ListingHandle() { return m_chain.ListingHandle(); }
    const FolderIdentity& Identity() const { return m_chain.Identity(); }
    const std::string& Folder() const { return m_folder; }
    // The bytes that the folder text at level adds to the one above it (0 is the top: its whole text);
    // level is at most the current folder's.
    std::string_view FolderTail(std::size_t level) const;
    FolderChain& Chain() { return m_chain; }
    // Whether a folder could not be opened for want of file handles: this side is then not known.
    bool RanOutOfHandles() const { return m_chain.RanOutOfHandles(); }

private:
    // Records the deepest folder of the chain as entered; false when it must not be entered.
    bool MarkEntered(bool link);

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
};
