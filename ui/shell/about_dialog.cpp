#include "ui/shell/about_dialog.h"

#include "ui/resources/icons.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, _("About Quendril")) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, LoadPicture("quendril", 32)), 0, wxALL, FromDIP(12));
    row->Add(new wxStaticText(this, wxID_ANY, _("Quendril Version 1.1 - Interim Release")), 1,
             wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, FromDIP(12));
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetDefault();
    row->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(12));
    SetSizerAndFit(row);
    SetEscapeId(wxID_OK);
    ok->SetFocus();
    CentreOnParent();
}
