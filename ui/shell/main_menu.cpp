#include "ui/shell/main_menu.h"

#include "core/shell/command_ids.h"

#include <wx/accel.h>
#include <wx/menu.h>

namespace {

struct MenuItem {
    int id; // 0 for a separator
    const char* text;
    bool enabled;
};

void AddItems(wxMenu* menu, std::initializer_list<MenuItem> items) {
    for (const MenuItem& item : items) {
        if (item.id == 0) {
            menu->AppendSeparator();
            continue;
        }
        menu->Append(item.id, wxString::FromUTF8(item.text));
        menu->Enable(item.id, item.enabled);
    }
}

} // namespace

wxMenuBar* CreateMainMenuBar() {
    auto* file = new wxMenu;
    AddItems(file, {
                       {ID_FILE_NEW, "&Compare Folders\tF5", true},
                       {ID_STOP_COMPARE, "&Stop Compare", true},
                       {0, nullptr, false},
                       {ID_SYNCHRONIZE, "&Synchronize Folders", false},
                       {0, nullptr, false},
                       {ID_DELETE_TAGGED, "Delete Tagged Files", false},
                       {0, nullptr, false},
                       {ID_FILE_PRINT, "&Print...\tCtrl+P", false},
                       {ID_FILE_PRINT_PREVIEW, "Print Pre&view", false},
                       {ID_FILE_PRINT_SETUP, "P&rint Setup...", false},
                       {0, nullptr, false},
                       {ID_FILE_MRU_FILE1, "Recent File", false},
                       {0, nullptr, false},
                       {ID_APP_EXIT, "E&xit", true},
                   });
    auto* edit = new wxMenu;
    AddItems(edit, {
                       {ID_TAG_ALL, "Tag All Files Requiring Synchronisation\tCtrl+A", true},
                       {ID_TAG_UNMATCHED, "Tag Unmatched Files", true},
                       {0, nullptr, false},
                       {ID_UNTAG_ALL, "Untag All", true},
                   });
    auto* view = new wxMenu;
    view->AppendCheckItem(ID_VIEW_TOOLBAR, "&Toolbar");
    view->AppendCheckItem(ID_VIEW_STATUS_BAR, "&Status Bar");
    auto* tools = new wxMenu;
    AddItems(tools, {{ID_TOOLS_OPTIONS, "&Options", true}});
    auto* help = new wxMenu;
    AddItems(help, {
                       {ID_HELP_INDEX, "&Index", true},
                       {ID_HELP_USING, "&Using Help", true},
                       {0, nullptr, false},
                       {ID_APP_ABOUT, "&About Quendril...", true},
                   });

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(view, "&View");
    bar->Append(tools, "&Tools");
    bar->Append(help, "&Help");
    return bar;
}

namespace {

const wxAcceleratorEntry kAccelerators[] = {
    {wxACCEL_CTRL, 'A', ID_TAG_ALL},        {wxACCEL_CTRL, 'N', ID_FILE_NEW},
    {wxACCEL_NORMAL, WXK_F5, ID_FILE_NEW},  {wxACCEL_CTRL, 'O', ID_FILE_OPEN},
    {wxACCEL_CTRL, 'P', ID_FILE_PRINT},     {wxACCEL_CTRL, 'S', ID_FILE_SAVE},
    {wxACCEL_CTRL, 'C', ID_EDIT_COPY},      {wxACCEL_CTRL, WXK_INSERT, ID_EDIT_COPY},
    {wxACCEL_CTRL, 'V', ID_EDIT_PASTE},     {wxACCEL_SHIFT, WXK_INSERT, ID_EDIT_PASTE},
    {wxACCEL_CTRL, 'X', ID_EDIT_CUT},       {wxACCEL_SHIFT, WXK_DELETE, ID_EDIT_CUT},
    {wxACCEL_CTRL, 'Z', ID_EDIT_UNDO},      {wxACCEL_ALT, WXK_BACK, ID_EDIT_UNDO},
    {wxACCEL_NORMAL, WXK_F1, ID_HELP},      {wxACCEL_SHIFT, WXK_F1, ID_CONTEXT_HELP},
    {wxACCEL_NORMAL, WXK_F6, ID_NEXT_PANE}, {wxACCEL_SHIFT, WXK_F6, ID_PREV_PANE},
};

} // namespace

wxAcceleratorTable CreateMainAccelerators() {
    return wxAcceleratorTable(static_cast<int>(std::size(kAccelerators)), kAccelerators);
}

bool IsAcceleratorCommand(int id) {
    for (const wxAcceleratorEntry& entry : kAccelerators)
        if (entry.GetCommand() == id)
            return true;
    return false;
}
