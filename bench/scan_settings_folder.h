#pragma once

#include "core/system/unique_fd.h"

#include <string>

// The scan tool's own settings folder, quendril-scan-XXXXXX in the temporary folder, so that the user's
// settings are never read or written. The run holds a lock on the folder (flock) for as long as it uses it
// and removes it when the object goes, also when a signal ends the run. A run killed outright leaves its
// folder behind: the next run removes every such folder whose lock it can take, since no run uses it.
class ScanSettingsFolder {
public:
    ScanSettingsFolder();
    ~ScanSettingsFolder();
    ScanSettingsFolder(const ScanSettingsFolder&) = delete;
    ScanSettingsFolder& operator=(const ScanSettingsFolder&) = delete;

    // The folder's path, or empty when none could be made.
    const std::string& Path() const { return m_folder; }

private:
    std::string m_folder;
    UniqueFd m_lock;
};

// Removes the scan tool's folders in parent that are this user's and that no run holds locked.
void RemoveStaleScanFolders(const std::string& parent);
