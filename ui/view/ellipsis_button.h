#pragma once

#include <wx/control.h>

// A small push button showing "...", drawn by the theme's button renderer so that it keeps its label
// inside 20 pixels, where a toolkit button's own padding would hide it. Click, Space or Enter sends
// wxEVT_BUTTON with the button's identifier.
class EllipsisButton : public wxControl {
public:
    EllipsisButton(wxWindow* parent, wxWindowID id);

    bool AcceptsFocus() const override { return IsEnabled(); }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnMouseUp(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void Click();

    bool m_bPressed = false;
};
