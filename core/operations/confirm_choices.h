#pragma once

#include <cstdint>

// The remembered choices of the two confirmation dialogs, as their members hold them (0 or 1, or whatever
// the store held).

// Group Confirm: "Copy", "Source to Target", "Target to Source", "Create Folders".
struct SynchronizeChoices {
    std::int32_t m_bConfirmOverwrites = 0;
    std::int32_t m_bToTarget = 0;
    std::int32_t m_bToSource = 0;
    std::int32_t m_bConfirmNewFolders = 0;
};

// Group Deletions: "Confirm", "Source", "Target".
struct DeletionChoices {
    std::int32_t m_bConfirmDeletions = 0;
    std::int32_t m_bFromSource = 0;
    std::int32_t m_bFromTarget = 0;
};

// Each reads its group's values in the order above (absent values as 0), or writes them in that order
// through one key, so they are committed together.
SynchronizeChoices ReadSynchronizeChoices();
void WriteSynchronizeChoices(const SynchronizeChoices& choices);
DeletionChoices ReadDeletionChoices();
void WriteDeletionChoices(const DeletionChoices& choices);
