#pragma once

#include <wx/stattext.h>

// One of the view's two status lines: a left-aligned text on one line, cut off at the right where it is
// longer than the line, neither wrapped nor shortened.
class StatusLine : public wxStaticText {
public:
    explicit StatusLine(wxWindow* parent);

protected:
    // The toolkit's label wraps again whenever wx measures it; the line takes that back.
    wxSize DoGetBestSize() const override;
};
