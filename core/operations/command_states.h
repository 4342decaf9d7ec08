#pragma once

#include <cstdint>

// The view's command flags (each 0 or 1), with the values of a view just created.
struct CommandFlags {
    std::int32_t m_bCanCompare = 1;
    std::int32_t m_bCanStop = 0;
    std::int32_t m_bCanSynchronize = 0;
    std::int32_t m_bComparing = 0;
    std::int32_t m_bCanTagAll = 1;
    std::int32_t m_bCanUntagAll = 1;
};

// Whether each command is enabled. Commands without a rule here (Tag Unmatched, Options) are always
// available.
bool CanCompareFolders(const CommandFlags& flags);
bool CanStopCompare(const CommandFlags& flags);
bool CanSynchronizeFolders(const CommandFlags& flags);
bool CanTagAll(const CommandFlags& flags);
bool CanUntagAll(const CommandFlags& flags);
// No print job is ever started.
bool CanPrint(const CommandFlags& flags);
// Deleting tagged files and the report's preview need a finished result and no run in progress, the same
// moments as Synchronize Folders.
bool CanDeleteTagged(const CommandFlags& flags);
bool CanPrintPreview(const CommandFlags& flags);
