#pragma once

#include "compare/text_arena.h"

#include <cstdint>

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

// The record behind one row of the file list. Its texts live in the row store's arena; the two folder
// texts are shared by every row of one folder pair. Nothing changes a record once the scan has filled it.
struct CFileItem {
    CFileItem(ArenaText sourceFolder, ArenaText sourceName, ArenaText targetFolder, ArenaText targetName,
              std::int32_t direction)
        : m_strSourceFolder(sourceFolder), m_strTargetFolder(targetFolder), m_strSourceName(sourceName),
          m_strTargetName(targetName), m_nDirection(direction) {}

    ArenaText m_strSourceFolder;
    ArenaText m_strTargetFolder;
    ArenaText m_strSourceName;
    ArenaText m_strTargetName;
    ArenaText m_strSourceDate;
    ArenaText m_strTargetDate;
    std::int32_t m_nDirection;
    std::int32_t m_bFolderRow = 0;
};
