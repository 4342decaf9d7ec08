#pragma once

#include <type_traits>
#include <wx/weakref.h>
#include <wx/window.h>

// Gives the keyboard back to a control once the windows that took it from it (a progress window, a
// preview) are gone: to the control that had it, or to fallback when that one is gone, hidden or
// disabled. Done when the program is next idle, after those windows have been destroyed.
class FocusReturn {
public:
    // Remembers the control that has the keyboard now.
    explicit FocusReturn(wxWindow& fallback);
    void GiveBackLater() const;

private:
    wxWeakRef<wxWindow> m_had;
    wxWeakRef<wxWindow> m_fallback;
};
