#include "ui/view/status_line.h"

#include <gtk/gtk.h>

StatusLine::StatusLine(wxWindow* parent)
    : wxStaticText(parent, wxID_STATIC, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                   wxALIGN_LEFT | wxST_NO_AUTORESIZE) {
    gtk_label_set_line_wrap(GTK_LABEL(m_widget), FALSE);
}

wxSize StatusLine::DoGetBestSize() const {
    const wxSize size = wxStaticText::DoGetBestSize();
    gtk_label_set_line_wrap(GTK_LABEL(m_widget), FALSE);
    return size;
}
