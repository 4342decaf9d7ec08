#include "ui/shell/about_dialog.h"

#include "ui/common/accessible_widgets.h"
#include "ui/resources/icons.h"

#include <atk/atk.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, _("About Quendril")) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, LoadPicture("quendril", 32)), 0, wxALL, FromDIP(12));
    const wxString version = _("Quendril Version 1.1 - Interim Release");
    row->Add(new wxStaticText(this, wxID_ANY, version), 1, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM,
             FromDIP(12));
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetDefault();
    row->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(12));
    SetSizerAndFit(row);
    // A screen reader reads the description as the window opens, as its label may not be shown yet then.
    NameAccessible(*this, GetTitle(), ATK_ROLE_DIALOG, version);
    SetEscapeId(wxID_OK);
    ok->SetFocus();
    CentreOnParent();
}
