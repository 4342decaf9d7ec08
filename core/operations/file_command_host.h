#pragma once

#include "core/operations/sync_plan.h"

#include <optional>
#include <string>
#include <vector>

class BatchHost;

// What Synchronize Folders (with SynchronizeChoices) and Delete Tagged Files (with DeletionChoices) need
// of the window for their file operations.
template <class Choices> class FileCommandHost {
public:
    virtual ~FileCommandHost() = default;
    // Shows the command's confirmation dialog with the tagged files of each direction and the stored
    // choices; the choices the user left in it after OK, nothing after Cancel.
    virtual std::optional<Choices> Confirm(const TaggedCounts& counts, const Choices& stored) = 0;
    // Where the batches report.
    virtual BatchHost& Batches() = 0;
    // Tells the user that the choices could not be stored (the keys as a SettingsSaveReport names them).
    virtual void ReportLostSettings(const std::vector<std::string>& lostKeys) = 0;
};
