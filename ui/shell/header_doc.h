#pragma once

#include <wx/docview.h>

// The program's one document. It holds nothing: the program never opens or saves a document file.
class CHeaderDoc : public wxDocument {
public:
    CHeaderDoc() = default;
    bool IsModified() const override { return false; }

    wxDECLARE_DYNAMIC_CLASS(CHeaderDoc);
};
