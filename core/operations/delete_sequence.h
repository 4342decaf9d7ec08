#pragma once

#include "core/operations/confirm_choices.h"
#include "core/operations/file_command_host.h"
#include "core/operations/view_run_state.h"

class FileOperationRunner;
class FileRowStore;

// What Delete Tagged Files needs of the window: its dialog and the reports of its batches.
class DeleteCommandHost : public ViewRunHost, public FileCommandHost<DeletionChoices> {};

// Delete Tagged Files. Nothing happens while a run is on the stack. The dialog opens with the stored
// choices; after Cancel nothing is written or deleted. After OK the choices are stored and the tagged
// files of each chosen side that has any are deleted, the source side first (the target side only when
// the window is not closing and the user did not cancel the command). The list, its tags and its counters
// stay as they are: the next comparison shows what is gone.
void RunDeleteTagged(ViewRunState& state, FileRowStore& rows, FileOperationRunner& runner,
                     DeleteCommandHost& host);
