#pragma once

class wxTopLevelWindow;

// The widths of the frame a window manager draws around a top-level window, in pixels.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Asks the window manager which frame it will put around the window before the window is first shown, as
// the freedesktop window-manager hints let a program ask. False when nobody answers: no X11 display, no
// window manager that offers the question, or no answer within a moment.
bool RequestFrameExtents(wxTopLevelWindow& window, FrameExtents& extents);
