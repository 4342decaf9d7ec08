#include "ui/view/header_view_window.h"

#include "core/view/view_layout.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/settings.h>

HeaderViewWindow::HeaderViewWindow(wxWindow* parent, CHeaderView& view)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN),
      m_view(view), m_labelFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetFont(m_labelFont);
    Bind(wxEVT_PAINT, &HeaderViewWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &HeaderViewWindow::OnSize, this);
}

void HeaderViewWindow::OnSize(wxSizeEvent& event) {
    m_view.LayOutControls();
    event.Skip();
}

void HeaderViewWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    wxSize client = GetClientSize();
    ViewLayout layout = LayOutView(client.x, client.y);
    wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    // The separator sits just above the file list, whatever height the controls measured.
    int separatorY = m_view.FileList() ? m_view.FileList()->GetPosition().y - 3 : layout.separatorY;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT), 1));
    dc.DrawLine(0, separatorY, client.x, separatorY);
    dc.SetFont(m_labelFont);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.SetTextBackground(face);
    dc.DrawText(_("Source path:"), layout.sourceCaptionX, layout.captionTop);
    dc.DrawText(_("File types:"), layout.fileTypesCaptionX, layout.captionTop);
    dc.DrawText(_("Target path:"), layout.targetCaptionX, layout.captionTop);
}
