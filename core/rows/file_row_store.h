#pragma once

#include "core/rows/file_item.h"
#include "core/rows/folder_text.h"
#include "core/rows/text_arena.h"
#include "core/rows/text_region.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Item state bits of a list row.
inline constexpr std::uint32_t LVIS_FOCUSED = 0x0001;
inline constexpr std::uint32_t LVIS_SELECTED = 0x0002;
inline constexpr std::uint32_t LVIS_DROPHILITED = 0x0008;
inline constexpr std::uint32_t LVIS_ACTIVATING = 0x0020;
inline constexpr std::uint32_t LVIS_STATEIMAGEMASK = 0xF000;
// A tag write sets the state image and clears focus, selection, drop highlight and activation.
inline constexpr std::uint32_t kTagMarkMask = 0xF02B;

// The two folder texts shared by the rows of one folder pair.
struct FolderTexts {
    FolderText source;
    FolderText target;
    bool complete = true; // false when memory ran out while storing them
};

// The rows of the file list with their records, their item states and comparison marks, and the four
// counters. It is what the file list control draws; it knows nothing of windows. Rows are only appended
// at the end and only removed all together. Appending and reading a row cost the same at any row count.
class FileRowStore {
public:
    // maxRows caps the rows the store accepts, as a list control caps its items.
    // The text region is reserved here at the latest, before a comparison's threads take address space.
    explicit FileRowStore(int maxRows = INT_MAX) : m_nMaxRows(maxRows) { TextRegion::Base(); }
    FileRowStore(const FileRowStore&) = delete;
    FileRowStore& operator=(const FileRowStore&) = delete;

    // The four counters of the status read-outs: the files listed on each side and the tagged rows of
    // each direction. They change only through the operations below.
    std::int32_t SourceFiles() const { return m_nSourceFiles; }
    std::int32_t TargetFiles() const { return m_nTargetFiles; }
    std::int32_t TaggedToTarget() const { return m_nTaggedToTarget; }
    std::int32_t TaggedToSource() const { return m_nTaggedToSource; }
    // All four to zero, as a comparison starts.
    void ResetCounters();
    // A row was listed with a file on the source side, the target side or both.
    void CountListedFile(bool source, bool target);
    // One row of the direction was tagged (step 1) or untagged (step -1).
    void MoveTaggedCount(std::int32_t direction, int step);
    void ClearTaggedCounts();

    int GetItemCount() const { return m_nRows; }

    // Appends an empty row (no record, state 0, no mark); returns its index, or -1 when the store is full
    // or memory runs out.
    int InsertRow();
    // Whether the store holds as many rows as it accepts.
    bool IsFull() const { return m_nRows >= m_nMaxRows; }

    // Records and texts live until DeleteAllFileItems. These return nullptr / empty texts when memory
    // runs out.
    // Each side's text is its text in parent followed by the given bytes; a side without bytes keeps
    // parent's text.
    FolderTexts AddFolderTexts(std::string_view sourceFolder, std::string_view targetFolder,
                               const FolderTexts& parent = {});
    CFileItem* NewFileItem(const FolderTexts& folders, std::string_view sourceName,
                           std::string_view targetName, std::int32_t direction);
    ArenaText CopyText(std::string_view text);

    void SetItemData(int row, CFileItem* item) {
        ChunkOf(row).items[Slot(row)] = item ? TextRegion::OffsetOf(item) : 0;
    }
    CFileItem* GetItemData(int row) const {
        std::uint32_t item = ChunkOf(row).items[Slot(row)];
        return item ? reinterpret_cast<CFileItem*>(TextRegion::Base() + item) : nullptr;
    }

    // The comparison mark shown in column 2: "=", ">", "<" or nothing.
    void SetMarkText(int row, std::string_view mark);
    std::string_view GetMarkText(int row) const;

    // Item states are 16 bits wide, as a list control's are.
    std::uint32_t GetItemState(int row, std::uint32_t mask) const {
        return ChunkOf(row).states[Slot(row)] & mask;
    }
    void SetItemState(int row, std::uint32_t state, std::uint32_t mask);

    void SetTagMark(int row, int tag) {
        SetItemState(row, static_cast<std::uint32_t>(tag) << 12, kTagMarkMask);
    }
    int GetTagMark(int row) const { return static_cast<int>(GetItemState(row, LVIS_STATEIMAGEMASK) >> 12); }
    bool IsTagged(int row) const { return GetTagMark(row) == TAG_ON; }
    bool RequiresSync(int row) const;
    void RecountTagged();

    // Releases every row's record, then removes all rows and forgets the top folders. The counters are left
    // as they are.
    void DeleteAllFileItems();

    // The two top folders the rows are listed from, and whether each was missing then; empty and present
    // until a comparison records them.
    void SetTopFolders(std::string_view source, std::string_view target, bool sourceMissing,
                       bool targetMissing);
    const std::string& TopFolder(bool source) const { return source ? m_sourceTop : m_targetTop; }
    bool TopFolderMissing(bool source) const { return source ? m_sourceTopMissing : m_targetTopMissing; }
    // The text of a row's name column on one side: the record's, but on a folder row of a side whose top
    // folder was missing, a text that says the folder does not exist.
    std::string NameText(const CFileItem& item, bool source) const;

    // Bytes held for rows, records and texts.
    std::size_t MemoryUsed() const;

private:
    static constexpr int kRowsPerChunk = 16384;
    // Seven bytes a row.
    struct Chunk {
        std::uint32_t items[kRowsPerChunk]; // the record's offset in the text region, 0 for none
        std::uint16_t states[kRowsPerChunk];
        char marks[kRowsPerChunk];
    };

    // Makes text name the text it names now followed by tail; false when memory runs out.
    bool AddFolderText(FolderText& text, ArenaText tail);

    Chunk& ChunkOf(int row) { return *m_chunks[row / kRowsPerChunk]; }
    const Chunk& ChunkOf(int row) const { return *m_chunks[row / kRowsPerChunk]; }
    static int Slot(int row) { return row % kRowsPerChunk; }

    std::int32_t m_nSourceFiles = 0;
    std::int32_t m_nTargetFiles = 0;
    std::int32_t m_nTaggedToTarget = 0;
    std::int32_t m_nTaggedToSource = 0;

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    int m_nRows = 0;
    std::string m_sourceTop;
    std::string m_targetTop;
    bool m_sourceTopMissing = false;
    bool m_targetTopMissing = false;
    int m_nMaxRows;
    // Records and folder nodes apart from the texts, so that no record is padded to its alignment.
    TextArena m_records;
    TextArena m_texts;
};
