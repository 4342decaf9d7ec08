#include "core/operations/view_run_state.h"

void BeginRun(ViewRunState& state) {
    state.m_running = true;
}

void EndRun(ViewRunState& state, ViewRunHost& host) {
    state.m_running = false;
    if (state.m_closing)
        host.CloseWindow();
}
