#pragma once

class wxWindow;

// Context help on the window: the pointer becomes a question arrow and the next click on the window or one
// of its controls sends that control a help event instead of acting on it. A key (Escape included), another
// button, a click elsewhere or the window going inactive ends it without help. The program's events keep
// running meanwhile, and asking again while it waits does nothing.
void StartContextHelp(wxWindow& window);
