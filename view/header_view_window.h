#pragma once

#include <wx/font.h>
#include <wx/window.h>

class CHeaderView;

// The window the view works in: it paints the band with the three captions above the boxes and lays the
// controls out whenever it is resized.
class HeaderViewWindow : public wxWindow {
public:
    HeaderViewWindow(wxWindow* parent, CHeaderView& view);

    const wxFont& LabelFont() const { return m_labelFont; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    CHeaderView& m_view;
    wxFont m_labelFont;
};
