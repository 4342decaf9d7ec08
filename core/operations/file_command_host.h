#pragma once

#include "core/operations/sync_plan.h"
#include "core/settings/settings_database.h"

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

// The command's confirmation: the dialog with the stored choices, then on OK the user's choices stored (a
// store that another program kept them from is told). Nothing after Cancel.
template <class Choices>
std::optional<Choices> ConfirmAndStoreChoices(FileCommandHost<Choices>& host, const TaggedCounts& counts,
                                              Choices (*read)(), void (*write)(const Choices&)) {
    std::optional<Choices> chosen = host.Confirm(counts, read());
    if (!chosen)
        return chosen;
    if (const auto lost = LostSettingsOf([&] { write(*chosen); }); !lost.empty())
        host.ReportLostSettings(lost);
    return chosen;
}
