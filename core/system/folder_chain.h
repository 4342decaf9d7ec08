#pragma once

#include "core/system/directory_search.h"
#include "core/system/unique_fd.h"

#include <cstddef>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <vector>

// One side's way down a folder tree: the folders from the top folder to the deepest one, each opened by
// its name relative to its parent's handle, so that neither depth nor path length limits what can be
// opened. Only some of them keep their handle: at most a budget of them, spread evenly over the depth,
// and always the deepest. A folder whose handle was let go is opened again when a sub-folder of it is
// entered, by walking the names down from the nearest ancestor that kept one, and must then still be the
// same folder. Running out of file handles lowers the budget of this chain and of its partner rather than
// failing an open; an open that fails all the same, with nothing left to give up, is told apart from a
// folder that is not there (RanOutOfHandles).
class FolderChain {
public:
    static constexpr std::size_t kDefaultBudget = 128;

    FolderChain() = default;
    FolderChain(const FolderChain&) = delete;
    FolderChain& operator=(const FolderChain&) = delete;

    // The chain of the other side, which gives up handles too when this one runs out of them.
    void SetPartner(FolderChain* partner) { m_pPartner = partner; }
    // Holds no more than handles folder handles from now on (the deepest folder's always).
    void LimitBudget(std::size_t handles);
    // Whether an open failed for want of file handles although this chain and its partner held no more
    // than their deepest folders': what it was to open may well be there.
    bool RanOutOfHandles() const { return m_bOutOfHandles; }

    // Opens the top folder by its path; false when it cannot be opened.
    bool OpenTop(const std::string& path);
    // Opens the sub-folder name of the deepest folder and makes it the deepest; false, with the chain
    // unchanged, when it cannot be opened. A folder that can be passed through but not read is opened
    // all the same, so that its own sub-folders can be reached; it lists nothing.
    bool Enter(std::string_view name);
    // Drops the deepest folder.
    void Leave();
    // From now on the handles of folders left go into handles, while it has room (its capacity), rather
    // than being closed at once: the owner closes them, on another thread if it likes. nullptr closes
    // them at once again.
    void LetGoInto(std::vector<UniqueFd>* handles) { m_pLetGo = handles; }

    // From now on sub-folders are opened only to be passed through and named, which costs less than
    // opening them for reading; ListingHandle() opens the deepest one for reading when it is to be listed.
    void OpenForPassingOnly() { m_nEnterFlags = kPassFlags; }
    // A handle from which the deepest folder can be listed, -1 when it cannot be read. Valid until the
    // chain changes.
    int ListingHandle();

    // The deepest folder's handle and identity.
    int Handle() const { return m_levels.back().handle.Get(); }
    const FolderIdentity& Identity() const { return m_levels.back().identity; }

private:
    struct Level {
        std::size_t nameEnd; // just past the NUL after the folder's name in m_names (the top's is its path)
        FolderIdentity identity;
        UniqueFd handle;
        bool readable; // the handle was opened for reading
    };

    static constexpr int kListFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // For passing through: needs no read permission, and serves as the folder of a relative open.
    static constexpr int kPassFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

    // The level's name, NUL-terminated.
    const char* Name(std::size_t level) const;
    // Opens name inside parent (-1: name is the top folder's path) as the new deepest folder, with fewer
    // handles held when the process has none left.
    bool Push(int parent, std::string_view name);
    // Opens the deepest folder again from its nearest open ancestor; false when that fails or finds
    // another folder there.
    bool ReopenDeepest();
    // Lets go of handles until no more than the budget are held.
    void Thin();
    // Halves this chain's budget; false when no handle could be given up.
    bool GiveUpHandles();
    // Gives up handles of this chain and of its partner; false when neither could.
    bool ReleaseHandles();
    // After a failed open: whether to try it again, with handles given up; notes an open that failed for
    // want of handles when none can be given up.
    bool RetryAfter(int error);

    std::vector<Level> m_levels;
    std::string m_names;
    std::size_t m_nHeld = 0;
    std::size_t m_nBudget = kDefaultBudget;
    std::size_t m_nStride = 1; // beyond the budget, the levels that keep a handle are multiples of this
    FolderChain* m_pPartner = nullptr;
    int m_nEnterFlags = kListFlags;
    UniqueFd m_listingHandle; // the deepest folder opened for reading, when its own handle is not
    std::vector<UniqueFd>* m_pLetGo = nullptr;
    bool m_bOutOfHandles = false;
};
