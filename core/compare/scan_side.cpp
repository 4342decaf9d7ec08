#include "core/compare/scan_side.h"

#include "core/system/path_join.h"

ScanSide::ScanSide(const std::string& topFolder) : m_bPresent(!topFolder.empty()), m_folder(topFolder) {
    if (m_bPresent && !(m_chain.OpenTop(topFolder) && MarkEntered(false)))
        m_nMissing = 1;
}

void ScanSide::Enter(const std::string& name, bool link, const FolderIdentity& target) {
    if (!m_bPresent)
        return;
    m_parentLengths.push_back(m_folder.size());
    AppendBackslash(m_folder);
    m_folder += name;
    if (m_nMissing > 0 || (link && m_entered.Contains(target)) || !m_chain.Enter(name)) {
        ++m_nMissing;
        return;
    }
    if (!MarkEntered(link)) {
        m_chain.Leave();
        ++m_nMissing;
    }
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
    m_chain.Leave();
}

bool ScanSide::MarkEntered(bool link) {
    const FolderIdentity& identity = m_chain.Identity();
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
