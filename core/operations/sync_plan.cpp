#include "core/operations/sync_plan.h"

#include "core/rows/file_row_store.h"
#include "core/system/path_join.h"
#include "core/system/translation.h"

namespace {

// A row's copy of one side as a path: the folder, a separator where needed, the name.
std::string JoinPath(std::string path, std::string_view name) {
    AppendBackslash(path);
    path += name;
    return path;
}

} // namespace

TaggedCounts CountTaggedRows(const FileRowStore& rows) {
    TaggedCounts counts;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        const CFileItem* item = rows.GetItemData(row);
        if (!item || !rows.IsTagged(row))
            continue;
        if (item->m_nDirection == DIR_TO_TARGET)
            ++counts.toTarget;
        else if (item->m_nDirection == DIR_TO_SOURCE)
            ++counts.toSource;
    }
    return counts;
}

std::string FileCountText(std::int32_t count, FileCountKind kind) {
    const unsigned long n = count < 0 ? 0 : static_cast<unsigned long>(count);
    std::string pattern;
    switch (kind) {
    case FileCountKind::CopyToTarget:
        pattern = TranslatePlural("%d file to copy from source to target",
                                  "%d files to copy from source to target", n);
        break;
    case FileCountKind::CopyToSource:
        pattern = TranslatePlural("%d file to copy from target to source",
                                  "%d files to copy from target to source", n);
        break;
    case FileCountKind::DeleteFromSource:
        pattern = TranslatePlural("%d file to delete from source", "%d files to delete from source", n);
        break;
    case FileCountKind::DeleteFromTarget:
        pattern = TranslatePlural("%d file to delete from target", "%d files to delete from target", n);
        break;
    }
    return FormatText(pattern, static_cast<int>(count));
}

std::uint32_t CopyFlags(bool confirmOverwrites, bool confirmNewFolders) {
    return FOF_ALLOWUNDO | (confirmOverwrites ? 0 : FOF_NOCONFIRMATION) |
           (confirmNewFolders ? 0 : FOF_NOCONFIRMMKDIR);
}

std::uint32_t DeleteFlags(bool confirmDeletions) {
    return FOF_ALLOWUNDO | (confirmDeletions ? 0 : FOF_NOCONFIRMATION);
}

BatchPlanner BatchPlanner::Copy(const FileRowStore& rows, bool toTarget, std::uint32_t flags) {
    return BatchPlanner(rows, FO_COPY, toTarget, flags);
}

BatchPlanner BatchPlanner::Delete(const FileRowStore& rows, bool fromSource, std::uint32_t flags) {
    return BatchPlanner(rows, FO_DELETE, fromSource, flags);
}

int BatchPlanner::NextTakenRow() {
    const std::int32_t direction = m_bFromSourceSide ? DIR_TO_TARGET : DIR_TO_SOURCE;
    for (; m_nNextRow < m_rows.GetItemCount(); ++m_nNextRow) {
        const CFileItem* item = m_rows.GetItemData(m_nNextRow);
        // A row without a name on the taken side would name its whole folder: never hand that over.
        if (item && !item->m_bFolderRow && item->m_nDirection == direction && m_rows.IsTagged(m_nNextRow) &&
            !(m_bFromSourceSide ? item->m_strSourceName : item->m_strTargetName).empty())
            return m_nNextRow;
    }
    return -1;
}

bool BatchPlanner::Next(PlannedBatch& batch) {
    batch = PlannedBatch();
    batch.request.operation = m_nOperation;
    batch.request.flags = m_nFlags;
    std::string key;
    FolderText keyFolder;
    for (int row; (row = NextTakenRow()) >= 0;) {
        const CFileItem& item = *m_rows.GetItemData(row);
        const FolderText& ownFolder = m_bFromSourceSide ? item.m_strSourceFolder : item.m_strTargetFolder;
        const ArenaText& ownName = m_bFromSourceSide ? item.m_strSourceName : item.m_strTargetName;
        const FolderText& otherFolder = m_bFromSourceSide ? item.m_strTargetFolder : item.m_strSourceFolder;
        const ArenaText& otherName = m_bFromSourceSide ? item.m_strTargetName : item.m_strSourceName;
        if (batch.request.items.empty()) {
            key = otherFolder.str();
            keyFolder = otherFolder;
            batch.request.comparedFolder = (m_nOperation == FO_DELETE ? ownFolder : otherFolder).Top();
            if (m_nOperation == FO_COPY)
                batch.request.sourceComparedFolder = ownFolder.Top();
        } else if (otherFolder != keyFolder && otherFolder.str() != key) {
            // Rows of one folder pair share their texts; others are compared by their bytes.
            batch.keyChanged = true;
            break;
        }
        FileOperationItem file;
        file.source = JoinPath(ownFolder.str(), ownName.view());
        // A pair's copy keeps the spelling of the file it replaces, so a case-sensitive file system does
        // not end up holding both spellings.
        if (m_nOperation == FO_COPY)
            file.destination = JoinPath(key, otherName.empty() ? ownName.view() : otherName.view());
        batch.request.items.push_back(std::move(file));
        ++m_nNextRow;
    }
    if (batch.request.items.empty())
        return false;
    if (m_nOperation == FO_COPY) {
        batch.request.destinationFolder = key;
        batch.noDestination = key.empty();
    }
    return true;
}
