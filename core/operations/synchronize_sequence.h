#pragma once

#include "core/operations/compare_sequence.h"
#include "core/operations/confirm_choices.h"
#include "core/operations/file_command_host.h"

class FileOperationRunner;

// What Synchronize Folders needs of the window: its dialog, the reports of its batches, and the
// comparison that follows the copies.
class SynchronizeCommandHost : public CompareCommandHost, public FileCommandHost<SynchronizeChoices> {};

// Synchronize Folders. Nothing happens while a run is on the stack. The dialog opens with the stored
// choices; after Cancel nothing is written, copied or compared. After OK the choices are stored, the
// tagged files of each chosen direction that has any are copied, source to target first (the second
// direction only when the window is not closing and the user did not cancel the command), and the
// comparison runs again on the boxes' texts as they are then, unless the window is closing.
void RunSynchronize(ViewRunState& state, FileRowStore& rows, FileOperationRunner& runner,
                    SynchronizeCommandHost& host);
