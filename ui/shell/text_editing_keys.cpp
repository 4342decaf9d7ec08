#include "ui/shell/text_editing_keys.h"

#include <wx/event.h>
#include <wx/textentry.h>
#include <wx/window.h>

namespace {

enum class TextEdit { None, Copy, Cut, Paste, SelectAll };

TextEdit EditOfKey(const wxKeyEvent& key) {
    const int code = key.GetKeyCode();
    switch (key.GetModifiers()) {
    case wxMOD_CONTROL:
        switch (code) {
        case 'C':
        case WXK_INSERT:
            return TextEdit::Copy;
        case 'X':
            return TextEdit::Cut;
        case 'V':
            return TextEdit::Paste;
        case 'A':
            return TextEdit::SelectAll;
        }
        break;
    case wxMOD_SHIFT:
        if (code == WXK_INSERT)
            return TextEdit::Paste;
        if (code == WXK_DELETE)
            return TextEdit::Cut;
        break;
    }
    return TextEdit::None;
}

} // namespace

bool EditFocusedTextBox(wxWindow* focus, const wxKeyEvent& key) {
    auto* box = dynamic_cast<wxTextEntry*>(focus);
    if (!box)
        return false;
    switch (EditOfKey(key)) {
    case TextEdit::None:
        return false;
    case TextEdit::Copy:
        box->Copy();
        break;
    case TextEdit::Cut:
        box->Cut();
        break;
    case TextEdit::Paste:
        box->Paste();
        break;
    case TextEdit::SelectAll:
        box->SelectAll();
        break;
    }
    return true;
}
