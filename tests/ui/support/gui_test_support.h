#pragma once

#include "core/operations/command_states.h"

#include <chrono>
#include <functional>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/toplevel.h>

class CMainFrame;
class CHeaderView;

// The running program's main window and view, as the test's application made them.
CMainFrame& MainFrame();
CHeaderView& MainView();
// Sets one of the main view's command flags, as its commands would.
void SetViewFlag(std::int32_t CommandFlags::*flag, std::int32_t value);

// Lets the event loop run until the condition holds or the time is up; true when it held.
bool RunEventsUntil(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
// Lets the event loop run for a while.
void RunEventsFor(std::chrono::milliseconds duration);
// Runs check from the main loop (whichever loop is running: a command's or a dialog's) every few
// milliseconds until it answers true, for about ten seconds at most; returns at once.
void CheckFromTheLoop(std::function<bool()> check, int times = 2000);

// Under a window manager, waits until the main window has its frame and the toolkit has taken it into
// the window's size, so that a test that sizes the window finds the size it gave.
void WaitUntilFramed();

// The shown top-level window of this type, or nullptr.
template <class Window> Window* ShownWindow() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<Window*>(window); found && found->IsShown())
            return found;
    return nullptr;
}

// What the X server shows in a rectangle of the screen, as a user sees it: every window on top included.
wxImage ScreenImage(const wxRect& screenRect);

// Sends a menu or accelerator command to the frame as the menu would.
void SendCommand(int id);
// Whether the command is enabled by its state rule as the menu asks it when it opens.
bool MenuItemEnabled(int id);

// Presses a key with its modifiers through the X server, as a user would, with the pointer over the main
// window (without a window manager the keyboard goes to the window under the pointer), then lets the
// program take it in.
void PressKey(int keyCode, int modifiers = 0);

// Whether this test is the only one the test program runs, as under ctest, where each test has a program
// of its own. Tests that close the program, or that need settings stored before it starts, run only so.
bool RunsAlone();

// Settings that a test needs in the store before the program starts, as a previous run would have left
// them. The test program writes them before it starts the program when it runs that test alone.
struct SettingsBeforeStart {
    SettingsBeforeStart(const char* testName, void (*write)());
};
// Writes the settings registered for the test that runs alone, if any; true when it wrote some.
bool WriteSettingsBeforeStart();
// Whether the program started with the settings registered for the running test.
bool StartedWithStoredSettings();
