#include "shell/main_toolbar.h"

#include "resources/icons.h"
#include "shell/bars_accessible.h"
#include "shell/command_ids.h"

#include <wx/aui/auibar.h>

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
    {ID_FILE_NEW, "toolbar-compare", "Compare"},
    {ID_STOP_COMPARE, "toolbar-stop", "STOP"},
    {0, nullptr, nullptr},
    {ID_SYNCHRONIZE, "toolbar-synchronize", "Synchronize"},
    {0, nullptr, nullptr},
    {ID_TAG_ALL, "toolbar-tag-all", "Tag All Files Requiring Synchronization"},
    {ID_TAG_UNMATCHED, "toolbar-tag-unmatched", "Tag Unmatched Files"},
    {ID_UNTAG_ALL, "toolbar-untag-all", "Untag All"},
    {0, nullptr, nullptr},
    {ID_FILE_PRINT, "toolbar-print", "Print"},
    {0, nullptr, nullptr},
    {ID_APP_ABOUT, "toolbar-about", "About"},
    {ID_CONTEXT_HELP, "toolbar-context-help", "Help"},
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
        wxString tip = wxString::FromUTF8(entry.tooltip);
        toolbar->AddTool(entry.id, tip, LoadPicture(entry.picture), tip);
    }
    toolbar->Realize();
    MakeToolbarAccessible(*toolbar);
    return toolbar;
}
