#include "tests/ui/support/program_process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const char* const kMainCaption = "Quendril - Compare and Synchronize Folders 1.1 - Interim Release";

// A window's 32-bit property values, empty when it has none.
std::vector<long> Cardinals(Display* display, Window window, const char* name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        actual == type && format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data)
        XFree(data);
    return values;
}

// A mapped window of the process with this caption, at any depth below the root (a window manager puts the
// program's windows into frames of its own).
Window FindWindow(Display* display, Window under, pid_t pid, const char* caption, int depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        const std::vector<long> owner = Cardinals(display, children[i], "_NET_WM_PID", XA_CARDINAL);
        char* name = nullptr;
        if (!owner.empty() && owner[0] == pid && XFetchName(display, children[i], &name) && name &&
            std::strcmp(name, caption) == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
        if (name)
            XFree(name);
        if (!found && depth > 0)
            found = FindWindow(display, children[i], pid, caption, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

// Asks the window to close, as its close box does.
void SendDelete(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void SendToRoot(Display* display, Window window, const char* type, std::initializer_list<long> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    int i = 0;
    for (long value : data)
        event.xclient.data.l[i++] = value;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

} // namespace

ProgramProcess::ProgramProcess(const std::string& settingsFolder,
                               const std::map<std::string, std::string>& environment,
                               const std::vector<std::string>& arguments) {
    std::map<std::string, std::string> variables = environment;
    variables["XDG_CONFIG_HOME"] = settingsFolder;
    variables["XDG_DATA_HOME"] = settingsFolder + "/data";
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!variables.count(text.substr(0, text.find('='))))
            entries.push_back(text);
    }
    for (const auto& [name, value] : variables)
        entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char program[] = QUENDRIL_PROGRAM;
    std::vector<std::string> words = arguments;
    std::vector<char*> argv = {program};
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, program, nullptr, nullptr, argv.data(), envp.data()) != 0)
        m_pid = -1;
    m_pDisplay = XOpenDisplay(nullptr);
}

ProgramProcess::~ProgramProcess() {
    if (m_pid > 0 && !Exited(std::chrono::milliseconds(0))) {
        kill(m_pid, SIGKILL);
        Exited(std::chrono::seconds(5));
    }
    if (m_pDisplay)
        XCloseDisplay(m_pDisplay);
}

bool ProgramProcess::WaitForWindow(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (m_pDisplay && m_pid > 0 && !m_window && std::chrono::steady_clock::now() < deadline) {
        m_window = FindWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), m_pid, kMainCaption, 3);
        if (!m_window)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!m_window)
        return false;
    SettledRect(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    return true;
}

wxRect ProgramProcess::SettledRect(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    wxRect last = OuterRect();
    auto since = std::chrono::steady_clock::now();
    // Under a window manager the window is settled once the manager has framed it.
    const bool framed = UnderWindowManager();
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const wxRect now = OuterRect();
        const bool hasFrame =
            !framed || !Cardinals(m_pDisplay, m_window, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty();
        if (now != last || !hasFrame) {
            last = now;
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since > std::chrono::milliseconds(400)) {
            break;
        }
    }
    return last;
}

wxRect ProgramProcess::OuterRect() const {
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    if (!m_window || !XGetWindowAttributes(m_pDisplay, m_window, &attributes) ||
        !XTranslateCoordinates(m_pDisplay, m_window, DefaultRootWindow(m_pDisplay), 0, 0, &x, &y, &child))
        return wxRect();
    wxRect rect(x, y, attributes.width, attributes.height);
    const std::vector<long> frame = Cardinals(m_pDisplay, m_window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (frame.size() == 4) {
        rect.x -= frame[0];
        rect.width += frame[0] + frame[1];
        rect.y -= frame[2];
        rect.height += frame[2] + frame[3];
    }
    return rect;
}

wxSize ProgramProcess::InsideSize() const {
    XWindowAttributes attributes;
    if (!m_window || !XGetWindowAttributes(m_pDisplay, m_window, &attributes))
        return wxSize();
    return wxSize(attributes.width, attributes.height);
}

bool ProgramProcess::IsMaximised() const {
    const std::vector<long> states = Cardinals(m_pDisplay, m_window, "_NET_WM_STATE", XA_ATOM);
    int found = 0;
    for (const char* name : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"})
        for (long state : states)
            found += static_cast<Atom>(state) == XInternAtom(m_pDisplay, name, False);
    return found == 2;
}

std::string ProgramProcess::WindowClass() const {
    XClassHint hint{};
    if (!m_window || !XGetClassHint(m_pDisplay, m_window, &hint))
        return {};
    std::string text =
        std::string(hint.res_name ? hint.res_name : "") + "\n" + (hint.res_class ? hint.res_class : "");
    XFree(hint.res_name);
    XFree(hint.res_class);
    return text;
}

void ProgramProcess::SetMaximised(bool maximised) {
    SendToRoot(m_pDisplay, m_window, "_NET_WM_STATE",
               {maximised ? 1 : 0,
                static_cast<long>(XInternAtom(m_pDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                static_cast<long>(XInternAtom(m_pDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 1});
}

void ProgramProcess::MoveTo(const wxPoint& position, const wxSize& insideSize) {
    // Gravity north-west (1) and all four of x, y, width and height given (bits 8 to 11), from a user's
    // action (bit 13).
    SendToRoot(m_pDisplay, m_window, "_NET_MOVERESIZE_WINDOW",
               {1 | 0xF00 | (2 << 12), position.x, position.y, insideSize.x, insideSize.y});
}

bool ProgramProcess::Close(std::chrono::milliseconds limit) {
    return RequestClose() && WaitForExit(limit);
}

bool ProgramProcess::RequestClose() {
    if (!m_window)
        return false;
    SendDelete(m_pDisplay, m_window);
    m_window = 0;
    return true;
}

bool ProgramProcess::WaitForExit(std::chrono::milliseconds limit) {
    return Exited(limit) && WIFEXITED(m_nExitStatus) && WEXITSTATUS(m_nExitStatus) == 0;
}

bool ProgramProcess::CloseWindowTitled(const char* caption, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (Window window = FindWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), m_pid, caption, 3)) {
            SendDelete(m_pDisplay, window);
            return true;
        }
        if (m_pid <= 0 || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool ProgramProcess::Exited(std::chrono::milliseconds limit) {
    if (m_pid <= 0)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_nExitStatus = status;
            m_pid = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool UnderWindowManager() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const std::vector<long> check =
        Cardinals(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    XCloseDisplay(display);
    return !check.empty();
}

std::string ProgramProcess::EndText() {
    if (!Exited(std::chrono::milliseconds(0)))
        return "running";
    if (WIFSIGNALED(m_nExitStatus))
        return "signal " + std::to_string(WTERMSIG(m_nExitStatus));
    return "exit " + std::to_string(WEXITSTATUS(m_nExitStatus));
}
