#include "ui/shell/help_window.h"

#include "core/shell/help_page.h"
#include "core/shell/help_text.h"
#include "ui/common/program_message.h"

#include <atk/atk.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace {

wxFrame* s_pHelpWindow = nullptr;

// How a marked part of the page looks: headings larger and bold, strong text bold, code in a fixed font,
// links underlined in the theme's link colour.
wxTextAttr SpanStyle(const HelpSpan& span, const wxFont& base) {
    wxTextAttr style;
    wxFont font = base;
    switch (span.kind) {
    case HelpSpanKind::Heading:
        font.SetWeight(wxFONTWEIGHT_BOLD);
        font.SetFractionalPointSize(base.GetFractionalPointSize() * (span.level <= 1 ? 1.6 : 1.25));
        break;
    case HelpSpanKind::Strong:
        font.SetWeight(wxFONTWEIGHT_BOLD);
        break;
    case HelpSpanKind::Code:
        font.SetFamily(wxFONTFAMILY_TELETYPE);
        font.SetFaceName("Monospace");
        break;
    case HelpSpanKind::Link:
        font.SetUnderlined(true);
        style.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT));
        break;
    }
    style.SetFont(font);
    return style;
}

// The page as a read-only text view with a caret, which a screen reader reads line by line or whole and
// the keys move through; its marked parts carry their looks as text attributes.
class HelpWindow : public wxFrame {
public:
    HelpWindow(wxWindow* parent, const HelpText& page)
        : wxFrame(parent, wxID_ANY, _("Quendril Help"), wxDefaultPosition,
                  parent->FromDIP(wxSize(720, 600))) {
        m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_WORDWRAP | wxBORDER_NONE);
        m_text->SetValue(wxString::FromUTF8(page.text));
        const wxFont base = m_text->GetFont();
        for (const HelpSpan& span : page.spans)
            m_text->SetStyle(static_cast<long>(span.start), static_cast<long>(span.start + span.length),
                             SpanStyle(span, base));
        m_text->SetInsertionPoint(0);
        m_text->ShowPosition(0);
        if (GtkWidget* view = gtk_bin_get_child(GTK_BIN(m_text->GetHandle())); GTK_IS_TEXT_VIEW(view)) {
            gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(view), TRUE);
            const int margin = FromDIP(16);
            gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), margin);
            gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), margin);
            gtk_text_view_set_top_margin(GTK_TEXT_VIEW(view), margin / 2);
            gtk_text_view_set_bottom_margin(GTK_TEXT_VIEW(view), margin / 2);
            const wxString title = page.title.empty() ? GetTitle() : wxString::FromUTF8(page.title);
            atk_object_set_name(gtk_widget_get_accessible(view), title.utf8_str());
        }
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_text, 1, wxEXPAND);
        SetSizer(sizer);
        // Escape closes the help as it closes a dialog.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
                Close();
            else
                event.Skip();
        });
        CentreOnParent();
    }
    ~HelpWindow() override { s_pHelpWindow = nullptr; }

    wxTextCtrl* Text() const { return m_text; }

private:
    wxTextCtrl* m_text;
};

} // namespace

void ShowHelpWindow(wxWindow* parent) {
    if (s_pHelpWindow) {
        s_pHelpWindow->Raise();
        return;
    }
    HelpText page;
    if (!ReadHelpPage(page)) {
        ShowProgramMessage(
            wxString::Format(_("The help page %s cannot be opened."), wxString::FromUTF8(HelpPagePath())),
            parent);
        return;
    }
    auto* window = new HelpWindow(parent, page);
    s_pHelpWindow = window;
    window->Show();
    window->Text()->SetFocus();
    // A window manager may place a new window where it likes; once shown, it goes to the middle of the main
    // window all the same.
    wxWeakRef<wxFrame> shown(window);
    wxTheApp->CallAfter([shown] {
        if (shown)
            shown->CentreOnParent();
    });
}

wxWindow* OpenHelpWindow() {
    return s_pHelpWindow;
}
