#include "ui/common/focus_return.h"

#include <wx/app.h>

FocusReturn::FocusReturn(wxWindow& fallback) : m_had(wxWindow::FindFocus()), m_fallback(&fallback) {}

void FocusReturn::GiveBackLater() const {
    if (!wxTheApp)
        return;
    wxTheApp->CallAfter([had = m_had, fallback = m_fallback] {
        auto takes = [](wxWindow* window) {
            return window && window->IsShownOnScreen() && window->IsEnabled();
        };
        if (wxWindow* window = takes(had.get())        ? had.get()
                               : takes(fallback.get()) ? fallback.get()
                                                       : nullptr)
            window->SetFocus();
    });
}
