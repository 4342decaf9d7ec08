#include "core/system/folder_chain.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

int OpenIn(int folder, const char* name, int flags) {
    return folder < 0 ? ::open(name, flags) : ::openat(folder, name, flags);
}

bool IsOutOfHandles(int error) {
    return error == EMFILE || error == ENFILE;
}

} // namespace

bool FolderChain::OpenTop(const std::string& path) {
    return m_levels.empty() && Push(-1, path);
}

void FolderChain::LimitBudget(std::size_t handles) {
    m_nBudget = std::clamp<std::size_t>(handles, 1, m_nBudget);
    Thin();
}

int FolderChain::ListingHandle() {
    const Level& deepest = m_levels.back();
    if (deepest.readable)
        return deepest.handle.Get();
    if (!m_listingHandle.IsOpen() && deepest.handle.IsOpen()) {
        int fd;
        while ((fd = ::openat(deepest.handle.Get(), ".", kListFlags)) < 0 && RetryAfter(errno)) {
        }
        m_listingHandle.Reset(fd);
    }
    return m_listingHandle.Get();
}

bool FolderChain::Enter(std::string_view name) {
    if (!m_levels.back().handle.IsOpen() && !ReopenDeepest())
        return false;
    return Push(m_levels.back().handle.Get(), name);
}

void FolderChain::Leave() {
    m_listingHandle.Reset();
    UniqueFd& handle = m_levels.back().handle;
    if (handle.IsOpen()) {
        --m_nHeld;
        if (m_pLetGo && m_pLetGo->size() < m_pLetGo->capacity())
            m_pLetGo->push_back(std::move(handle));
    }
    m_levels.pop_back();
    m_names.resize(m_levels.empty() ? 0 : m_levels.back().nameEnd);
}

const char* FolderChain::Name(std::size_t level) const {
    return m_names.c_str() + (level == 0 ? 0 : m_levels[level - 1].nameEnd);
}

bool FolderChain::Push(int parent, std::string_view name) {
    const std::size_t start = m_names.size();
    m_names.append(name);
    m_names.push_back('\0');
    // The parent is the deepest folder, which keeps its handle whatever is given up here.
    m_listingHandle.Reset();
    int flags = parent < 0 ? kListFlags : m_nEnterFlags;
    int fd;
    while ((fd = OpenIn(parent, m_names.c_str() + start, flags)) < 0) {
        if (errno == EACCES && flags == kListFlags)
            flags = kPassFlags;
        else if (!RetryAfter(errno))
            break;
    }
    UniqueFd handle(fd);
    struct stat info;
    if (!handle.IsOpen() || ::fstat(fd, &info) != 0) {
        m_names.resize(start);
        return false;
    }
    m_levels.push_back({m_names.size(), {info.st_dev, info.st_ino}, std::move(handle), flags == kListFlags});
    ++m_nHeld;
    Thin();
    return true;
}

bool FolderChain::ReopenDeepest() {
    const std::size_t deepest = m_levels.size() - 1;
    for (;;) {
        std::size_t level = deepest;
        while (level > 0 && !m_levels[level - 1].handle.IsOpen())
            --level;
        UniqueFd walker;
        int fd = OpenIn(level == 0 ? -1 : m_levels[level - 1].handle.Get(), Name(level), kPassFlags);
        while (fd >= 0 && level < deepest) {
            walker.Reset(fd);
            fd = ::openat(walker.Get(), Name(++level), kPassFlags);
        }
        if (fd >= 0) {
            walker.Reset(fd);
            struct stat info;
            if (::fstat(fd, &info) != 0 || !(FolderIdentity{info.st_dev, info.st_ino} == Identity()))
                return false; // no longer the folder that was entered
            m_levels.back().handle = std::move(walker);
            m_levels.back().readable = false;
            ++m_nHeld;
            Thin();
            return true;
        }
        // Giving up handles may close the ancestor the walk started from: it starts again.
        if (!RetryAfter(errno))
            return false;
    }
}

void FolderChain::Thin() {
    while (m_nHeld > m_nBudget && m_nHeld > 1) {
        const bool spread = m_nStride < m_levels.size();
        if (spread)
            m_nStride *= 2;
        for (std::size_t level = 0; level + 1 < m_levels.size(); ++level) {
            UniqueFd& handle = m_levels[level].handle;
            if (handle.IsOpen() && (!spread || level % m_nStride != 0)) {
                handle.Reset();
                --m_nHeld;
            }
        }
    }
}

bool FolderChain::GiveUpHandles() {
    const std::size_t before = m_nHeld;
    m_nBudget = std::max<std::size_t>(1, m_nHeld / 2);
    Thin();
    return m_nHeld < before;
}

bool FolderChain::ReleaseHandles() {
    bool released = GiveUpHandles();
    if (m_pPartner && m_pPartner->GiveUpHandles())
        released = true;
    return released;
}

bool FolderChain::RetryAfter(int error) {
    if (!IsOutOfHandles(error))
        return false;
    if (ReleaseHandles())
        return true;
    m_bOutOfHandles = true;
    return false;
}
