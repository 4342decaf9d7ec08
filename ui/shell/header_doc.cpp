#include "ui/shell/header_doc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CHeaderDoc, wxDocument);
