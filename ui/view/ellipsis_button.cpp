#include "ui/view/ellipsis_button.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

EllipsisButton::EllipsisButton(wxWindow* parent, wxWindowID id)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetLabel("...");
    Bind(wxEVT_PAINT, &EllipsisButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &EllipsisButton::OnMouseDown, this);
    Bind(wxEVT_LEFT_DCLICK, &EllipsisButton::OnMouseDown, this);
    Bind(wxEVT_LEFT_UP, &EllipsisButton::OnMouseUp, this);
    Bind(wxEVT_KEY_DOWN, &EllipsisButton::OnKey, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        Refresh();
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        Refresh();
        e.Skip();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_bPressed = false;
        Refresh();
    });
}

wxSize EllipsisButton::DoGetBestSize() const {
    return FromDIP(wxSize(20, 20));
}

void EllipsisButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    wxRect rect = GetClientRect();
    int flags = m_bPressed ? int{wxCONTROL_PRESSED} : 0;
    if (!IsEnabled())
        flags |= wxCONTROL_DISABLED;
    if (HasFocus())
        flags |= wxCONTROL_FOCUSED;
    wxRendererNative::Get().DrawPushButton(this, dc, rect, flags);
    // The theme draws no focus ring on a button this small: the button draws its own inside its frame.
    if (HasFocus())
        wxRendererNative::Get().DrawFocusRect(this, dc, rect.Deflate(std::max(2, rect.height / 7)));
    // Three dots, centred, each a square of a sixth of the height at least one pixel across.
    int dot = std::max(1, rect.height / 10);
    int gap = std::max(1, dot);
    int total = 3 * dot + 2 * gap;
    int x = rect.x + (rect.width - total) / 2 + (m_bPressed ? 1 : 0);
    int y = rect.y + (rect.height - dot) / 2 + dot / 2 + (m_bPressed ? 1 : 0);
    wxColour ink = wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ink));
    for (int i = 0; i < 3; ++i)
        dc.DrawRectangle(x + i * (dot + gap), y, dot, dot);
}

void EllipsisButton::OnMouseDown(wxMouseEvent&) {
    if (!IsEnabled())
        return;
    SetFocus();
    m_bPressed = true;
    CaptureMouse();
    Refresh();
}

void EllipsisButton::OnMouseUp(wxMouseEvent& event) {
    if (!m_bPressed)
        return;
    m_bPressed = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    if (GetClientRect().Contains(event.GetPosition()))
        Click();
}

void EllipsisButton::OnKey(wxKeyEvent& event) {
    int key = event.GetKeyCode();
    if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        Click();
        return;
    }
    if (key == WXK_TAB) {
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    event.Skip();
}

void EllipsisButton::Click() {
    if (!IsEnabled())
        return;
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}
