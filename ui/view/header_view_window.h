#pragma once

#include <wx/font.h>
#include <wx/panel.h>

class CHeaderView;

// The window the view works in: it paints the band with the three captions above the boxes and lays the
// controls out whenever it is resized. As a panel it moves the keyboard focus among its controls with Tab.
class HeaderViewWindow : public wxPanel {
public:
    HeaderViewWindow(wxWindow* parent, CHeaderView& view);

    const wxFont& LabelFont() const { return m_labelFont; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    CHeaderView& m_view;
    wxFont m_labelFont;
};
