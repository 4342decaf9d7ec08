#pragma once

#include "core/operations/compare_sequence.h"
#include "core/operations/confirm_choices.h"
#include "core/operations/file_command_host.h"

#include <cstdint>
#include <string>

class FileOperationRunner;

// What Synchronize Folders needs of the window: its dialog, the question before a missing top folder is
// made, the reports of its batches, and the comparison that follows the copies.
class SynchronizeCommandHost : public CompareCommandHost, public FileCommandHost<SynchronizeChoices> {
public:
    // The top folder of a direction's destination side does not exist: asks whether to create it and copy
    // the direction's files into it; true for Yes.
    virtual bool ConfirmCreateTopFolder(const std::string& folder, std::int32_t files) = 0;
};

// Synchronize Folders. Nothing happens while a run is on the stack. The dialog opens with the stored
// choices; after Cancel nothing is written, copied or compared. After OK the choices are stored, the
// tagged files of each chosen direction that has any are copied, source to target first (the second
// direction only when the window is not closing and the user did not cancel the command), and the
// comparison runs again on the boxes' texts as they are then, unless the window is closing. Before any
// copy, a chosen direction whose destination top folder is missing is asked about, whatever "Confirm new
// folders" says: Yes makes the folder, No leaves that direction out; when that leaves nothing to copy,
// nothing is compared either, so the rows keep their tags.
void RunSynchronize(ViewRunState& state, FileRowStore& rows, FileOperationRunner& runner,
                    SynchronizeCommandHost& host);
