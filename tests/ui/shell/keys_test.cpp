#include "core/shell/command_ids.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/settings/history_combo.h"
#include "ui/shell/main_frame.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include <gtest/gtest.h>
#include <map>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/eventfilter.h>
#include <wx/uiaction.h>

namespace {

// Counts the command events the program receives, each event once, whoever answers it.
class CommandCounter : public wxEventFilter {
public:
    CommandCounter() { wxEvtHandler::AddFilter(this); }
    ~CommandCounter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU)
            ++m_counts[event.GetId()];
        return Event_Skip;
    }
    int operator[](int id) const {
        auto found = m_counts.find(id);
        return found == m_counts.end() ? 0 : found->second;
    }

private:
    std::map<int, int> m_counts;
};

// Counts the commands that reach the view's handlers, letting them go on.
struct ViewCommandCount {
    explicit ViewCommandCount(int id) : m_id(id) {
        MainView().Bind(wxEVT_MENU, &ViewCommandCount::OnCommand, this, m_id);
    }
    ~ViewCommandCount() { MainView().Unbind(wxEVT_MENU, &ViewCommandCount::OnCommand, this, m_id); }
    void OnCommand(wxCommandEvent& event) {
        ++count;
        event.Skip();
    }
    int m_id;
    int count = 0;
};

void SetClipboardText(const wxString& text) {
    wxClipboardLocker lock;
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

std::string ClipboardText() {
    wxClipboardLocker lock;
    wxTextDataObject data;
    wxTheClipboard->GetData(data);
    return data.GetText().utf8_string();
}

// The box with "hello world" in it, "hello" selected and the keyboard focus.
CHistoryCombo& PrepareBox(CHistoryCombo& box) {
    box.SetValue("hello world");
    box.SetFocus();
    box.SetSelection(0, 5);
    RunEventsUntil([&] { return wxWindow::FindFocus() == &box; });
    return box;
}

CHistoryCombo& PrepareSourceBox() {
    return PrepareBox(*MainView().SourceBox());
}

} // namespace

TEST(Keys, TheAcceleratorTableTakesItsOtherKeysBeforeAFocusedField) {
    // A plain key does reach the field: it replaces the selection.
    CHistoryCombo& box = PrepareSourceBox();
    PressKey('q');
    ASSERT_EQ(box.GetValue().utf8_string(), "q world") << "keys do not reach the Source box";

    // The keys of the program's commands that are no text-editing keys: nothing happens in the field.
    const struct {
        const char* name;
        int key;
        int modifiers;
    } keys[] = {
        {"Ctrl+Z", 'Z', wxMOD_CONTROL},    {"Alt+Backspace", WXK_BACK, wxMOD_ALT},
        {"Ctrl+S", 'S', wxMOD_CONTROL},    {"F6", WXK_F6, wxMOD_NONE},
        {"Shift+F6", WXK_F6, wxMOD_SHIFT}, {"Ctrl+P", 'P', wxMOD_CONTROL},
    };
    for (const auto& key : keys) {
        SetClipboardText("clip");
        PrepareSourceBox();
        PressKey(key.key, key.modifiers);
        long from = 0, to = 0;
        box.GetSelection(&from, &to);
        EXPECT_EQ(box.GetValue().utf8_string(), "hello world") << key.name;
        EXPECT_EQ(from, 0) << key.name;
        EXPECT_EQ(to, 5) << key.name;
        EXPECT_EQ(ClipboardText(), "clip") << key.name;
        EXPECT_EQ(wxWindow::FindFocus(), &box) << key.name;
    }
}

TEST(Keys, TheTextEditingKeysEditTheFocusedTextBoxInsteadOfGivingTheirCommands) {
    // What each key does to "hello world" with "hello" selected, the clipboard holding a path with a line
    // break at its end: a paste takes the path without the line break, as the box's own paste does.
    const struct {
        const char* name;
        int key;
        int modifiers;
        const char* value;
        long selectedFrom;
        long selectedTo;
        const char* clipboard;
    } keys[] = {
        {"Ctrl+C", 'C', wxMOD_CONTROL, "hello world", 0, 5, "hello"},
        {"Ctrl+Insert", WXK_INSERT, wxMOD_CONTROL, "hello world", 0, 5, "hello"},
        {"Ctrl+X", 'X', wxMOD_CONTROL, " world", 0, 0, "hello"},
        {"Shift+Delete", WXK_DELETE, wxMOD_SHIFT, " world", 0, 0, "hello"},
        {"Ctrl+V", 'V', wxMOD_CONTROL, "/home/user/Projects world", 19, 19, "/home/user/Projects\n"},
        {"Shift+Insert", WXK_INSERT, wxMOD_SHIFT, "/home/user/Projects world", 19, 19,
         "/home/user/Projects\n"},
        {"Ctrl+A", 'A', wxMOD_CONTROL, "hello world", 0, 11, "/home/user/Projects\n"},
    };
    // Without a window manager the keyboard goes to the window under the pointer.
    wxUIActionSimulator simulator;
    simulator.MouseMove(MainFrame().GetScreenRect().GetPosition() + MainFrame().GetSize() / 2);
    RunEventsFor(std::chrono::milliseconds(50));
    CHeaderView& view = MainView();
    const std::pair<const char*, CHistoryCombo*> boxes[] = {
        {"Source", view.SourceBox()}, {"Target", view.TargetBox()}, {"File types", view.FileTypesBox()}};
    for (const auto& [boxName, box] : boxes) {
        for (const auto& key : keys) {
            SCOPED_TRACE(std::string(key.name) + " in the " + boxName + " box");
            SetClipboardText("/home/user/Projects\n");
            PrepareBox(*box);
            CommandCounter counts;
            PressKey(key.key, key.modifiers);
            long from = -1, to = -1;
            box->GetSelection(&from, &to);
            EXPECT_EQ(box->GetValue().utf8_string(), key.value);
            EXPECT_EQ(from, key.selectedFrom);
            EXPECT_EQ(to, key.selectedTo);
            EXPECT_EQ(ClipboardText(), key.clipboard);
            EXPECT_EQ(wxWindow::FindFocus(), box);
            for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_TAG_ALL})
                EXPECT_EQ(counts[id], 0) << "command " << id;
        }
    }
}

TEST(Keys, AKeyThatAMenuLabelAlsoNamesGivesItsCommandOnce) {
    // Ctrl+A is in the accelerator table and in the Edit menu's label, as F5 and Ctrl+P are in the File
    // menu's. When neither the focused window nor any handler takes the key, the menu's own binding of it
    // must not fire the command a second time.
    wxWindow* list = MainView().FileList();
    list->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == list || focus->GetParent() == list);
    }));
    CommandCounter counts;
    PressKey('A', wxMOD_CONTROL);
    PressKey('C', wxMOD_CONTROL);
    EXPECT_EQ(counts[ID_TAG_ALL], 1);
    EXPECT_EQ(counts[ID_EDIT_COPY], 1);
}

TEST(Keys, ACommandIsDroppedWhenItsRuleDisablesItJustBeforeItRuns) {
    ViewCommandCount print(ID_FILE_PRINT);
    PrepareSourceBox();
    PressKey('P', wxMOD_CONTROL);
    SendCommand(ID_FILE_PRINT);
    EXPECT_EQ(print.count, 0) << "Print is always disabled";

    ViewCommandCount stop(ID_STOP_COMPARE);
    SetViewFlag(&CommandFlags::m_bCanStop, 0);
    SendCommand(ID_STOP_COMPARE);
    EXPECT_EQ(stop.count, 0);
    SetViewFlag(&CommandFlags::m_bCanStop, 1);
    SendCommand(ID_STOP_COMPARE);
    EXPECT_EQ(stop.count, 1);
    SetViewFlag(&CommandFlags::m_bCanStop, 0);
}
