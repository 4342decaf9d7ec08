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
    *m_onPath.back() = false;
    m_onPath.pop_back();
    m_chain.Leave();
}

bool ScanSide::MarkEntered(bool link) {
    auto [entry, added] = m_entered.try_emplace(m_chain.Identity(), true);
    if (!added) {
        if (link || entry->second)
            return false;
        entry->second = true;
    }
    m_onPath.push_back(&entry->second);
    return true;
}
