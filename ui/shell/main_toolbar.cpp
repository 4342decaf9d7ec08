#include "ui/shell/main_toolbar.h"

#include "core/shell/command_ids.h"
#include "ui/common/user_language.h"
#include "ui/resources/icons.h"
#include "ui/shell/bars_accessible.h"

#include <wx/aui/auibar.h>
#include <wx/intl.h>

const int kToolbarCommands[kToolbarButtonCount] = {ID_FILE_NEW,   ID_STOP_COMPARE,  ID_SYNCHRONIZE,
                                                   ID_TAG_ALL,    ID_TAG_UNMATCHED, ID_UNTAG_ALL,
                                                   ID_FILE_PRINT, ID_APP_ABOUT,     ID_CONTEXT_HELP};

namespace {

struct ToolbarEntry {
    int id; // 0 for a separator
    const char* picture;
    const char* tooltip;
};

const ToolbarEntry kEntries[] = {
    {ID_FILE_NEW, "toolbar-compare", wxTRANSLATE("Compare")},
    {ID_STOP_COMPARE, "toolbar-stop", wxTRANSLATE("STOP")},
    {0, nullptr, nullptr},
    {ID_SYNCHRONIZE, "toolbar-synchronize", wxTRANSLATE("Synchronize")},
    {0, nullptr, nullptr},
    {ID_TAG_ALL, "toolbar-tag-all", wxTRANSLATE("Tag All Files Requiring Synchronization")},
    {ID_TAG_UNMATCHED, "toolbar-tag-unmatched", wxTRANSLATE("Tag Unmatched Files")},
    {ID_UNTAG_ALL, "toolbar-untag-all", wxTRANSLATE("Untag All")},
    {0, nullptr, nullptr},
    {ID_FILE_PRINT, "toolbar-print", wxTRANSLATE("Print")},
    {0, nullptr, nullptr},
    {ID_APP_ABOUT, "toolbar-about", wxTRANSLATE("About")},
    {ID_CONTEXT_HELP, "toolbar-context-help", wxTRANSLATE("Help")},
};

} // namespace

wxAuiToolBar* CreateMainToolbar(wxWindow* parent) {
    auto* toolbar = new wxAuiToolBar(parent, ID_VIEW_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT);
    toolbar->SetToolBitmapSize(wxSize(16, 16));
    // Tab moves among the view's controls; the toolbar is for the mouse.
    toolbar->DisableFocusFromKeyboard();
    for (const ToolbarEntry& entry : kEntries) {
        if (entry.id == 0) {
            toolbar->AddSeparator();
            continue;
        }
        const wxString tip = TranslatedText(entry.tooltip);
        // A disabled button shows its picture dimmed, on a dark theme's bar as on a light one.
        const wxBitmapBundle picture = LoadPicture(entry.picture);
        toolbar->AddTool(entry.id, tip, picture, DimmedPicture(picture), wxITEM_NORMAL, tip, wxEmptyString,
                         nullptr);
    }
    toolbar->Realize();
    MakeToolbarAccessible(*toolbar);
    return toolbar;
}
