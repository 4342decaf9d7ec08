#include "core/rows/file_row_store.h"

#include "core/system/busy_cursor.h"
#include "core/system/translation.h"

#include <climits>
#include <memory>
#include <new>

int FileRowStore::InsertRow() {
    try {
        if (IsFull())
            return -1;
        if (m_nRows % kRowsPerChunk == 0 &&
            static_cast<std::size_t>(m_nRows / kRowsPerChunk) == m_chunks.size())
            m_chunks.push_back(std::make_unique_for_overwrite<Chunk>());
    } catch (const std::bad_alloc&) {
        return -1;
    }
    Chunk& chunk = ChunkOf(m_nRows);
    chunk.items[Slot(m_nRows)] = 0;
    chunk.states[Slot(m_nRows)] = 0;
    chunk.marks[Slot(m_nRows)] = '\0';
    return m_nRows++;
}

FolderTexts FileRowStore::AddFolderTexts(std::string_view sourceFolder, std::string_view targetFolder,
                                         const FolderTexts& parent) {
    FolderTexts folders = parent;
    // The two sides mostly add the same name: they share one copy of it.
    const ArenaText sourceTail = CopyText(sourceFolder);
    const ArenaText targetTail = targetFolder == sourceFolder ? sourceTail : CopyText(targetFolder);
    folders.complete = parent.complete && sourceTail.empty() == sourceFolder.empty() &&
                       targetTail.empty() == targetFolder.empty() &&
                       AddFolderText(folders.source, sourceTail) && AddFolderText(folders.target, targetTail);
    return folders;
}

bool FileRowStore::AddFolderText(FolderText& text, ArenaText tail) {
    if (tail.empty())
        return true;
    void* place = m_records.Allocate(sizeof(FolderText::Node), alignof(FolderText::Node));
    if (!place)
        return false;
    new (place) FolderText::Node{text.m_nNode, tail};
    text.m_nNode = TextRegion::OffsetOf(place);
    return true;
}

ArenaText FileRowStore::CopyText(std::string_view text) {
    return m_texts.Copy(text);
}

CFileItem* FileRowStore::NewFileItem(const FolderTexts& folders, std::string_view sourceName,
                                     std::string_view targetName, std::int32_t direction) {
    if (!folders.complete)
        return nullptr;
    void* place = m_records.Allocate(sizeof(CFileItem), alignof(CFileItem));
    ArenaText source = m_texts.Copy(sourceName);
    // A pair whose two names are the same bytes shares one copy.
    ArenaText target = targetName == sourceName ? source : m_texts.Copy(targetName);
    bool complete = place && source.empty() == sourceName.empty() && target.empty() == targetName.empty();
    return complete ? new (place) CFileItem(folders.source, source, folders.target, target, direction)
                    : nullptr;
}

void FileRowStore::SetMarkText(int row, std::string_view mark) {
    ChunkOf(row).marks[Slot(row)] = mark.empty() ? '\0' : mark[0];
}

std::string_view FileRowStore::GetMarkText(int row) const {
    const char& mark = ChunkOf(row).marks[Slot(row)];
    return mark ? std::string_view(&mark, 1) : std::string_view();
}

void FileRowStore::SetItemState(int row, std::uint32_t state, std::uint32_t mask) {
    std::uint16_t& data = ChunkOf(row).states[Slot(row)];
    data = static_cast<std::uint16_t>((data & ~mask) | (state & mask));
}

bool FileRowStore::RequiresSync(int row) const {
    const CFileItem* item = GetItemData(row);
    return item && !item->m_bFolderRow &&
           (item->m_nDirection == DIR_TO_TARGET || item->m_nDirection == DIR_TO_SOURCE);
}

void FileRowStore::ResetCounters() {
    m_nSourceFiles = m_nTargetFiles = 0;
    ClearTaggedCounts();
}

void FileRowStore::CountListedFile(bool source, bool target) {
    m_nSourceFiles += source ? 1 : 0;
    m_nTargetFiles += target ? 1 : 0;
}

void FileRowStore::MoveTaggedCount(std::int32_t direction, int step) {
    (direction == DIR_TO_TARGET ? m_nTaggedToTarget : m_nTaggedToSource) += step;
}

void FileRowStore::ClearTaggedCounts() {
    m_nTaggedToTarget = m_nTaggedToSource = 0;
}

void FileRowStore::RecountTagged() {
    ClearTaggedCounts();
    for (int row = 0; row < m_nRows; ++row) {
        if (!IsTagged(row))
            continue;
        const CFileItem* item = GetItemData(row);
        if (!item)
            continue;
        if (item->m_nDirection == DIR_TO_TARGET)
            ++m_nTaggedToTarget;
        else if (item->m_nDirection == DIR_TO_SOURCE)
            ++m_nTaggedToSource;
    }
}

void FileRowStore::DeleteAllFileItems() {
    CBusyCursor busy;
    m_records.Clear();
    m_texts.Clear();
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_nRows = 0;
    SetTopFolders({}, {}, false, false);
}

void FileRowStore::SetTopFolders(std::string_view source, std::string_view target, bool sourceMissing,
                                 bool targetMissing) {
    m_sourceTop = source;
    m_targetTop = target;
    m_sourceTopMissing = sourceMissing;
    m_targetTopMissing = targetMissing;
}

std::string FileRowStore::NameText(const CFileItem& item, bool source) const {
    if (item.m_bFolderRow && TopFolderMissing(source))
        return Translate("(does not exist)");
    return source ? item.SourceNameText() : item.TargetNameText();
}

std::size_t FileRowStore::MemoryUsed() const {
    return m_records.BytesReserved() + m_texts.BytesReserved() + m_chunks.size() * sizeof(Chunk);
}
