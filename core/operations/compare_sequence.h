#pragma once

#include "core/operations/view_run_state.h"

class FileRowStore;

// What a comparison run needs of the window. The run's three texts (Source, Target, File types) stay with
// the host as the boxes hold them; the core never sees them, it only says when the host takes them and
// when it records and scans them.
class CompareCommandHost : public ViewRunHost {
public:
    // Takes the three boxes' current texts as those of the next run.
    virtual void TakeBoxTexts() = 0;
    // Disabling the three boxes, the check box and the two "..." buttons notes the control that has the
    // keyboard focus; enabling them again gives it the focus back when it can take it.
    virtual void EnableInputs(bool enable) = 0;
    // Repaints the view at once, so that the disabled controls show.
    virtual void RepaintView() = 0;
    // Adds each of the run's texts to its box's history and saves that history, Source, Target, File types.
    virtual void RecordHistories() = 0;
    // Clears the list (every row's record goes), takes "Suppress Icons" from the settings and makes the
    // tag-mark images anew.
    virtual void ClearList() = 0;
    // Empties the two status lines under the boxes.
    virtual void ClearStatusLines() = 0;
    // Lists the run's texts into the rows: CompareFolderPair with the view's CompareHost, which reads the
    // comparing and closing flags of the run state at each pump point (where Stop Compare and a close of
    // the window come in).
    virtual void ScanFolders() = 0;
    // Takes the rows listed into the list control.
    virtual void ShowRows() = 0;
};

// One comparison run of the host's texts, under the busy cursor: the counters zeroed, the inputs disabled,
// the flags set for a run (comparing, Stop Compare only), the histories recorded, the list cleared and the
// scan run. Unless the window was closed meanwhile, the tags are then counted, the rows shown and the
// inputs enabled again. At the end Compare Folders and Synchronize Folders are enabled and Stop Compare
// disabled; the comparing flag keeps its value (0 after Stop Compare), and a close asked for during the
// run goes ahead.
void RunComparison(ViewRunState& state, FileRowStore& rows, CompareCommandHost& host);

// Compare Folders: one run of the boxes' texts, after which Compare Folders is enabled and Stop Compare
// disabled once more.
void RunCompareFolders(ViewRunState& state, FileRowStore& rows, CompareCommandHost& host);
