#pragma once

#include <string_view>
#include <wx/string.h>

// A file-system name or path as the window shows it. Bytes that are not UTF-8 are shown one character per
// byte (Latin-1), so such a name is still shown, whole and distinct from its neighbours, rather than as
// nothing.
wxString ShownText(std::string_view bytes);
