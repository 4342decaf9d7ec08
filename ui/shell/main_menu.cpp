#include "ui/shell/main_menu.h"

#include "core/shell/command_ids.h"
#include "ui/common/user_language.h"

#include <wx/accel.h>
#include <wx/intl.h>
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
        menu->Append(item.id, TranslatedText(item.text));
        menu->Enable(item.id, item.enabled);
    }
}

} // namespace

wxMenuBar* CreateMainMenuBar() {
    auto* file = new wxMenu;
    AddItems(file, {
                       {ID_FILE_NEW, wxTRANSLATE("&Compare Folders\tF5"), true},
                       {ID_STOP_COMPARE, wxTRANSLATE("&Stop Compare"), true},
                       {0, nullptr, false},
                       {ID_SYNCHRONIZE, wxTRANSLATE("&Synchronize Folders"), false},
                       {0, nullptr, false},
                       {ID_DELETE_TAGGED, wxTRANSLATE("Delete Tagged Files"), false},
                       {0, nullptr, false},
                       {ID_FILE_PRINT, wxTRANSLATE("&Print...\tCtrl+P"), false},
                       {ID_FILE_PRINT_PREVIEW, wxTRANSLATE("Print Pre&view"), false},
                       {ID_FILE_PRINT_SETUP, wxTRANSLATE("P&rint Setup..."), false},
                       {0, nullptr, false},
                       {ID_FILE_MRU_FILE1, wxTRANSLATE("Recent File"), false},
                       {0, nullptr, false},
                       {ID_APP_EXIT, wxTRANSLATE("E&xit"), true},
                   });
    auto* edit = new wxMenu;
    AddItems(edit, {
                       {ID_TAG_ALL, wxTRANSLATE("Tag All Files Requiring Synchronisation\tCtrl+A"), true},
                       {ID_TAG_UNMATCHED, wxTRANSLATE("Tag Unmatched Files"), true},
                       {0, nullptr, false},
                       {ID_UNTAG_ALL, wxTRANSLATE("Untag All"), true},
                       {0, nullptr, false},
                       {ID_NEXT_DIFFERENCE, wxTRANSLATE("&Next Difference\tF8"), true},
                       {ID_PREV_DIFFERENCE, wxTRANSLATE("&Previous Difference\tShift+F8"), true},
                   });
    auto* view = new wxMenu;
    view->AppendCheckItem(ID_VIEW_TOOLBAR, _("&Toolbar"));
    view->AppendCheckItem(ID_VIEW_STATUS_BAR, _("&Status Bar"));
    auto* tools = new wxMenu;
    AddItems(tools, {{ID_TOOLS_OPTIONS, wxTRANSLATE("&Options"), true}});
    auto* help = new wxMenu;
    AddItems(help, {
                       {ID_HELP_INDEX, wxTRANSLATE("&Index"), true},
                       {ID_HELP_USING, wxTRANSLATE("&Using Help"), true},
                       {0, nullptr, false},
                       {ID_APP_ABOUT, wxTRANSLATE("&About Quendril..."), true},
                   });

    auto* bar = new wxMenuBar;
    bar->Append(file, _("&File"));
    bar->Append(edit, _("&Edit"));
    bar->Append(view, _("&View"));
    bar->Append(tools, _("&Tools"));
    bar->Append(help, _("&Help"));
    return bar;
}

namespace {

const wxAcceleratorEntry kAccelerators[] = {
    {wxACCEL_CTRL, 'A', ID_TAG_ALL},
    {wxACCEL_CTRL, 'N', ID_FILE_NEW},
    {wxACCEL_NORMAL, WXK_F5, ID_FILE_NEW},
    {wxACCEL_CTRL, 'O', ID_FILE_OPEN},
    {wxACCEL_CTRL, 'P', ID_FILE_PRINT},
    {wxACCEL_CTRL, 'S', ID_FILE_SAVE},
    {wxACCEL_CTRL, 'C', ID_EDIT_COPY},
    {wxACCEL_CTRL, WXK_INSERT, ID_EDIT_COPY},
    {wxACCEL_CTRL, 'V', ID_EDIT_PASTE},
    {wxACCEL_SHIFT, WXK_INSERT, ID_EDIT_PASTE},
    {wxACCEL_CTRL, 'X', ID_EDIT_CUT},
    {wxACCEL_SHIFT, WXK_DELETE, ID_EDIT_CUT},
    {wxACCEL_CTRL, 'Z', ID_EDIT_UNDO},
    {wxACCEL_ALT, WXK_BACK, ID_EDIT_UNDO},
    {wxACCEL_NORMAL, WXK_F1, ID_HELP},
    {wxACCEL_SHIFT, WXK_F1, ID_CONTEXT_HELP},
    {wxACCEL_NORMAL, WXK_F6, ID_NEXT_PANE},
    {wxACCEL_SHIFT, WXK_F6, ID_PREV_PANE},
    {wxACCEL_NORMAL, WXK_F8, ID_NEXT_DIFFERENCE},
    {wxACCEL_SHIFT, WXK_F8, ID_PREV_DIFFERENCE},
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
