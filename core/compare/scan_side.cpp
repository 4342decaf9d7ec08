#include "core/compare/scan_side.h"

#include "core/compare/remote_read_ahead.h"
#include "core/system/path_join.h"

ScanSide::ScanSide(const std::string& topFolder, RemoteReadAhead* remote, const std::string& topPath,
                   bool topExists)
    : m_bPresent(!topFolder.empty()), m_folder(topFolder), m_pRemote(remote) {
    if (!m_bPresent)
        return;
    if (m_pRemote) {
        if (topExists && MarkEntered(m_pRemote->IdentityOf(topPath), false))
            m_remotePaths.push_back(topPath);
        else
            m_nMissing = 1;
    } else if (!(m_chain.OpenTop(topFolder) && MarkEntered(m_chain.Identity(), false))) {
        m_nMissing = 1;
    }
}

void ScanSide::Enter(const std::string& name, bool listed, bool link, const FolderIdentity& target) {
    if (!m_bPresent)
        return;
    m_parentLengths.push_back(m_folder.size());
    AppendBackslash(m_folder);
    m_folder += name;
    if (m_pRemote) {
        EnterRemote(name, listed, link, target);
        return;
    }
    if (m_nMissing > 0 || (link && m_entered.Contains(target)) || !m_chain.Enter(name)) {
        ++m_nMissing;
        return;
    }
    if (!MarkEntered(m_chain.Identity(), link)) {
        m_chain.Leave();
        ++m_nMissing;
    }
}

void ScanSide::EnterRemote(const std::string& name, bool listed, bool link, const FolderIdentity& target) {
    if (m_nMissing > 0 || !listed || (link && m_entered.Contains(target))) {
        ++m_nMissing;
        return;
    }
    std::string path = link ? m_pRemote->PathOf(target) : RemoteChildPath(m_remotePaths.back(), name);
    if (path.empty() || !MarkEntered(link ? target : m_pRemote->IdentityOf(path), link)) {
        ++m_nMissing;
        return;
    }
    m_remotePaths.push_back(std::move(path));
}

std::string_view ScanSide::FolderTail(std::size_t level) const {
    if (!m_bPresent)
        return {};
    auto end = [&](std::size_t at) {
        return at < m_parentLengths.size() ? m_parentLengths[at] : m_folder.size();
    };
    const std::size_t begin = level == 0 ? 0 : end(level - 1);
    return std::string_view(m_folder).substr(begin, end(level) - begin);
}

void ScanSide::Leave() {
    if (!m_bPresent)
        return;
    m_folder.resize(m_parentLengths.back());
    m_parentLengths.pop_back();
    if (m_nMissing > 0) {
        --m_nMissing;
        return;
    }
    m_open.pop_back();
    if (m_pRemote)
        m_remotePaths.pop_back();
    else
        m_chain.Leave();
}

bool ScanSide::MarkEntered(const FolderIdentity& identity, bool link) {
    if (!m_entered.Insert(identity)) {
        if (link)
            return false;
        // Met again on the current path below its last link (or with no link at all): mounted inside itself.
        for (auto level = m_open.rbegin(); level != m_open.rend(); ++level) {
            if (level->identity == identity)
                return false;
            if (level->link)
                break;
        }
    }
    m_open.push_back({identity, link});
    return true;
}
