#pragma once

#include "core/operations/command_states.h"

// The view's state while its commands run: the command flags, whether a comparison or the file operations
// of a command are on the stack, and whether the window was closed meanwhile. The view holds one; the
// command sequences and the scan's host read and change that same value, so that Stop Compare and a
// close of the window, taken in at the pump points, reach the run that is going on.
struct ViewRunState {
    CommandFlags m_flags;
    bool m_running = false;
    bool m_closing = false;
};

// What the end of a run needs of the window.
class ViewRunHost {
public:
    virtual ~ViewRunHost() = default;
    // The window was closed during the run: it closes now that the run has unwound.
    virtual void CloseWindow() = 0;
};

// A run of the view begins: a close of the window asked for from now on waits for its end.
void BeginRun(ViewRunState& state);
// The run ends; a close asked for meanwhile goes ahead.
void EndRun(ViewRunState& state, ViewRunHost& host);
