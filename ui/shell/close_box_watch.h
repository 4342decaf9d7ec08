#pragma once

#include <functional>

class wxWindow;

// Hears the close box of a top-level window that the toolkit itself ignores because the window is
// disabled (as while a command copies, or a modal question is open): onCloseBox is called after the event,
// from the main loop, and decides what to do. While the window takes input the toolkit's own close goes
// ahead and onCloseBox is not called.
class CloseBoxWatch {
public:
    CloseBoxWatch(wxWindow& window, std::function<void()> onCloseBox);
    ~CloseBoxWatch();
    CloseBoxWatch(const CloseBoxWatch&) = delete;
    CloseBoxWatch& operator=(const CloseBoxWatch&) = delete;

private:
    static int OnEmission(void* hint, unsigned count, const void* values, void* data);

    wxWindow& m_window;
    std::function<void()> m_onCloseBox;
    unsigned m_signal = 0;
    unsigned long m_hook = 0;
};
