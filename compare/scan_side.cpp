#include "compare/scan_side.h"

#include "platform/path_join.h"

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
    if (m_nMissing > 0 || (link && m_entered.contains(target)) || !m_chain.Enter(name)) {
        ++m_nMissing;
        return;
    }
    if (!MarkEntered(link)) {
        m_chain.Leave();
        ++m_nMissing;
    }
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
    *m_open.back().pathDepth = m_open.back().outerDepth;
    m_open.pop_back();
    m_chain.Leave();
}

bool ScanSide::MarkEntered(bool link) {
    const std::size_t depth = m_open.size() + 1;
    const std::size_t deepestLink = link ? depth : m_open.empty() ? 0 : m_open.back().deepestLink;
    auto [entry, added] = m_entered.try_emplace(m_chain.Identity(), 0);
    if (!added && (link || (entry->second != 0 && deepestLink <= entry->second)))
        return false;
    m_open.push_back({&entry->second, entry->second, deepestLink});
    entry->second = depth;
    return true;
}
