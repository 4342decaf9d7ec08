#include "core/compare/remote_folder_listing.h"

#include <limits>

long RemoteFolderListing::Add(std::string_view name, Kind kind, bool link, std::uint64_t value) {
    // The server is outside input: a name that is not one step below the folder would lead a copy or a
    // delete elsewhere.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos ||
        name.size() > std::numeric_limits<std::uint16_t>::max() ||
        m_names.size() + name.size() >= std::numeric_limits<std::uint32_t>::max())
        return -1;
    Entry& entry = m_entries.emplace_back();
    entry.nameStart = static_cast<std::uint32_t>(m_names.size());
    entry.nameLength = static_cast<std::uint16_t>(name.size());
    entry.type = link ? DT_LNK : kind == Kind::Folder ? DT_DIR : kind == Kind::File ? DT_REG : DT_UNKNOWN;
    entry.kind = kind;
    m_names.append(name);
    m_names += '\0';
    m_values.push_back(value);
    return static_cast<long>(m_entries.size() - 1);
}

void RemoteFolderListing::Resolve(std::size_t index, Kind kind, std::uint64_t value) {
    m_entries[index].kind = kind;
    m_values[index] = value;
}

RemoteFolderListing::Kind RemoteFolderListing::Classify(Entry& entry, timespec* lastWrite) const {
    if (entry.kind == Kind::File && lastWrite)
        *lastWrite = {static_cast<time_t>(ValueOf(entry)), 0};
    return entry.kind == Kind::Unknown ? Kind::Gone : entry.kind;
}

FolderIdentity RemoteFolderListing::LinkTarget(const Entry& entry) const {
    if (!IsLink(entry) || entry.kind != Kind::Folder)
        return {};
    return {kRemoteFolderDevice, static_cast<ino_t>(ValueOf(entry))};
}

void RemoteFolderListing::Clear() {
    std::vector<Entry>().swap(m_entries);
    std::string().swap(m_names);
    std::vector<std::uint64_t>().swap(m_values);
}
