#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>
#include <wx/gdicmn.h>

typedef struct _XDisplay Display;

// The real program started as a process of its own on the test's display, on a settings folder that the
// test chooses, and looked at and driven from outside as a user and the window manager would: its main
// window's outer rectangle (the window manager's frame included), maximising, and the close box.
class ProgramProcess {
public:
    // Starts the program with XDG_CONFIG_HOME at settingsFolder, the extra environment and the arguments
    // given.
    explicit ProgramProcess(const std::string& settingsFolder,
                            const std::map<std::string, std::string>& environment = {},
                            const std::vector<std::string>& arguments = {});
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Waits until the main window is up and has kept its place and size for a moment.
    bool WaitForWindow(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits until the main window's outer rectangle has stayed the same for a moment and answers it.
    wxRect SettledRect(std::chrono::milliseconds limit = std::chrono::seconds(5));

    wxRect OuterRect() const;
    // The size of the window inside the window manager's frame.
    wxSize InsideSize() const;
    bool IsMaximised() const;
    // The main window's WM_CLASS: its instance name, a newline and its class.
    std::string WindowClass() const;
    // Asks the window manager to move the window and give it this size inside its frame, as a user's drag
    // does.
    void MoveTo(const wxPoint& position, const wxSize& insideSize);
    // Asks the window manager to maximise or restore the window, as its title bar's button does.
    void SetMaximised(bool maximised);

    // Closes the window as its close box does and waits for the program to end; true when it ended with
    // exit code 0.
    bool Close(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Closes the window as its close box does, without waiting; false when the window was not found.
    bool RequestClose();
    // Waits for the program to end; true when it ended with exit code 0.
    bool WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits for a shown window of the program with this caption and closes it as its close box does (a
    // program message ends with OK so); false when none showed within the limit.
    bool CloseWindowTitled(const char* caption, std::chrono::milliseconds limit);
    // How the program ended, for a failure message: "running", "exit N" or "signal N".
    std::string EndText();

private:
    bool Exited(std::chrono::milliseconds limit);

    pid_t m_pid = -1;
    int m_nExitStatus = -1;
    Display* m_pDisplay = nullptr;
    unsigned long m_window = 0;
};

// Whether a window manager runs on the test's display.
bool UnderWindowManager();
