#pragma once

#include "core/rows/folder_text.h"
#include "core/rows/text_arena.h"
#include "core/system/date_text.h"

#include <cstdint>
#include <string>

// Which way a file must be copied to bring the two folders into step.
enum : std::int32_t {
    DIR_NONE = 0,       // both copies have the same last-write second
    DIR_TO_TARGET = 1,  // the source copy is newer, or only the source has the file
    DIR_TO_SOURCE = 99, // the target copy is newer, or only the target has the file
};

// A row's tag, kept as the row's state image index.
enum : int {
    TAG_NONE = 0, // the row needs no synchronisation
    TAG_OFF = 1,  // it needs synchronisation and is not tagged
    TAG_ON = 2,   // it is tagged
};

// A file's last-write time as a row shows it. The row keeps the time value; its date text (the user's
// locale's short or long date, a space, the time with seconds) is made whenever it is shown, which costs
// far less memory than keeping the text of every file of a million-file tree. The value is kept in two
// 32-bit halves, so that the record needs no 8-byte alignment.
class FileDate {
public:
    static constexpr FileTimeValue kNone = INT64_MIN;

    FileTimeValue Value() const {
        return static_cast<FileTimeValue>(static_cast<std::uint64_t>(m_nHigh) << 32 | m_nLow);
    }
    void Set(FileTimeValue value) {
        m_nLow = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
        m_nHigh = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32);
    }
    bool empty() const { return Value() == kNone; }

private:
    std::uint32_t m_nLow = static_cast<std::uint32_t>(static_cast<std::uint64_t>(kNone));
    std::uint32_t m_nHigh = static_cast<std::uint32_t>(static_cast<std::uint64_t>(kNone) >> 32);
};

// The record behind one row of the file list. Its texts live in the row store's arena; the two folder
// texts are shared by every row of one folder pair. Nothing changes a record once the scan has filled it.
struct CFileItem {
    CFileItem(FolderText sourceFolder, ArenaText sourceName, FolderText targetFolder, ArenaText targetName,
              std::int32_t direction)
        : m_strSourceFolder(sourceFolder), m_strTargetFolder(targetFolder), m_strSourceName(sourceName),
          m_strTargetName(targetName), m_nDirection(direction) {}

    // The date texts: empty where the row has no file on that side.
    std::string SourceDateText() const { return DateText(m_strSourceDate); }
    std::string TargetDateText() const { return DateText(m_strTargetDate); }
    // The texts of the name columns: the folder's text on a folder row, else the file's name.
    std::string SourceNameText() const { return NameText(m_strSourceFolder, m_strSourceName); }
    std::string TargetNameText() const { return NameText(m_strTargetFolder, m_strTargetName); }

    FolderText m_strSourceFolder;
    FolderText m_strTargetFolder;
    ArenaText m_strSourceName;
    ArenaText m_strTargetName;
    FileDate m_strSourceDate;
    FileDate m_strTargetDate;
    std::int8_t m_nDirection; // one of the DIR_ values
    std::uint8_t m_bFolderRow = 0;
    std::uint8_t m_bLongDates = 0; // the "Long dates" choice when the row was listed

private:
    std::string NameText(const FolderText& folder, const ArenaText& name) const {
        return m_bFolderRow ? folder.str() : std::string(name.view());
    }
    std::string DateText(const FileDate& date) const {
        return date.empty() ? std::string() : FormatFileTime(date.Value(), m_bLongDates != 0);
    }
};

// A million-file comparison holds one record per row: it stays at 4-byte alignment.
static_assert(alignof(CFileItem) == 4 && sizeof(CFileItem) == 36);
