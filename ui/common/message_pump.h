#pragma once

// Keeps the window alive during a long comparison: dispatches every pending window event and every event
// queued within the program, and runs the idle processing (menu and toolbar states, status panes) when at
// least 30 ms have passed since it last ran here, since a full idle pass costs far more than the work
// between two pump points.
void PumpMessages();
