#include "ui/common/text_wrap.h"

#include <wx/tokenzr.h>
#include <wx/window.h>

namespace {

int WidthOf(const wxWindow& window, const wxString& text) {
    return window.GetTextExtent(text).x;
}

// The pieces a line may be broken after: each ends in a space or a path separator, or at the line's end.
wxArrayString BreakablePieces(const wxString& line) {
    wxArrayString pieces;
    wxString piece;
    for (wxUniChar c : line) {
        piece += c;
        if (c == ' ' || c == '/') {
            pieces.Add(piece);
            piece.clear();
        }
    }
    if (!piece.empty())
        pieces.Add(piece);
    return pieces;
}

void WrapLine(const wxString& line, const wxWindow& window, int width, wxString& out) {
    wxString current;
    auto flush = [&] {
        if (current.EndsWith(" "))
            current.RemoveLast();
        out += current;
        out += '\n';
        current.clear();
    };
    for (const wxString& piece : BreakablePieces(line)) {
        if (WidthOf(window, current + piece) <= width) {
            current += piece;
            continue;
        }
        if (!current.empty())
            flush();
        if (WidthOf(window, piece) <= width) {
            current = piece;
            continue;
        }
        // A run too wide on its own goes character by character.
        for (wxUniChar c : piece) {
            if (!current.empty() && WidthOf(window, current + c) > width)
                flush();
            current += c;
        }
    }
    out += current;
}

} // namespace

wxString WrapText(const wxString& text, const wxWindow& window, int width) {
    wxString out;
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    bool first = true;
    while (lines.HasMoreTokens()) {
        if (!first)
            out += '\n';
        first = false;
        WrapLine(lines.GetNextToken(), window, width, out);
    }
    return out;
}
