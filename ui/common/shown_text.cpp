#include "ui/common/shown_text.h"

wxString ShownText(std::string_view bytes) {
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    return text.empty() && !bytes.empty() ? wxString(bytes.data(), wxConvISO8859_1, bytes.size()) : text;
}
