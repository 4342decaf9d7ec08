#include "core/operations/compare_sequence.h"

#include "core/operations/view_run_state.h"
#include "core/rows/file_row_store.h"
#include "core/system/busy_cursor.h"

void RunComparison(ViewRunState& state, FileRowStore& rows, CompareCommandHost& host) {
    CBusyCursor busy;
    BeginRun(state);
    rows.ResetCounters();
    host.EnableInputs(false);
    CommandFlags& flags = state.m_flags;
    flags.m_bComparing = 1;
    flags.m_bCanCompare = 0;
    flags.m_bCanStop = 1;
    flags.m_bCanSynchronize = 0;
    host.RepaintView();
    host.RecordHistories();
    host.ClearList();
    host.ClearStatusLines();
    host.ScanFolders();
    // A window closed during the scan is left as it is: it goes once the run has unwound.
    if (!state.m_closing) {
        host.ClearStatusLines();
        rows.RecountTagged();
        host.ShowRows();
        host.EnableInputs(true);
    }
    flags.m_bCanCompare = 1;
    flags.m_bCanStop = 0;
    flags.m_bCanSynchronize = 1;
    EndRun(state, host);
}

void RunCompareFolders(ViewRunState& state, FileRowStore& rows, CompareCommandHost& host) {
    host.TakeBoxTexts();
    RunComparison(state, rows, host);
    state.m_flags.m_bCanCompare = 1;
    state.m_flags.m_bCanStop = 0;
}
