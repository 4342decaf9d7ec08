#pragma once

#include <string_view>

class wxTopLevelWindow;

// Remembers the main window's normal rectangle while it is maximised or minimised, since the toolkit
// reports only the current one. The frame feeds it every move and resize.
class NormalRectTracker {
public:
    void Update(const wxTopLevelWindow& window);
    bool Known() const { return m_bKnown; }
    int left = 0, top = 0, right = 0, bottom = 0;
    bool wasMaximised = false; // maximised when it was minimised

private:
    bool m_bKnown = false;
};

// Applies the stored placement to the window, when one is stored.
void LoadWindowPlacement(wxTopLevelWindow& window, std::string_view keyPath);
// Writes the window's normal rectangle, its show state and its flags.
void SaveWindowPlacement(wxTopLevelWindow& window, std::string_view keyPath, const NormalRectTracker& normal);
// Moves, and if need be shrinks, the window so that it lies within the desktop's work area.
void ClampWindowToDesktop(wxTopLevelWindow& window);
