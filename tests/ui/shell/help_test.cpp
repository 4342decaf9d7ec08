#include "core/shell/command_ids.h"
#include "core/shell/help_page.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/settings/history_combo.h"
#include "ui/shell/help_window.h"
#include "ui/shell/main_frame.h"
#include "ui/view/ellipsis_button.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include "tests/ui/support/recording_default_app.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gio/gio.h>

#include <gtest/gtest.h>
#include <sstream>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace {

// What the browser was given: the page's address, which GIO hands over as a local file's path.
bool IsHelpPage(const std::string& opened) {
    GFile* file = g_file_new_for_path(HelpPagePath());
    char* uri = g_file_get_uri(file);
    const bool same = opened == HelpPagePath() || opened == uri;
    g_free(uri);
    g_object_unref(file);
    return same;
}

// No program opens web pages: the test's data folder holds none, and the system's are taken off the type in
// the test's configuration, as a user can.
void NoProgramForWebPages() {
    const std::filesystem::path data = std::getenv("XDG_DATA_HOME");
    const std::filesystem::path config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(data / "applications");
    std::ostringstream removed;
    removed << "[Removed Associations]\ntext/html=";
    GList* programs = g_app_info_get_all_for_type("text/html");
    for (GList* p = programs; p; p = p->next)
        removed << g_app_info_get_id(G_APP_INFO(p->data)) << ";";
    g_list_free_full(programs, g_object_unref);
    std::ofstream(config / "mimeapps.list") << removed.str() << "\n";
}

bool SomeProgramOpensWebPages() {
    GAppInfo* program = g_app_info_get_default_for_type("text/html", FALSE);
    if (program)
        g_object_unref(program);
    return program != nullptr;
}

wxTextCtrl* HelpPageShown() {
    wxWindow* window = OpenHelpWindow();
    if (!window || !window->IsShown())
        return nullptr;
    for (wxWindow* child : window->GetChildren())
        if (auto* page = wxDynamicCast(child, wxTextCtrl))
            return page;
    return nullptr;
}

// Presses a key with the pointer over the help window, which has the keyboard then on a bare display too.
void PressKeyInHelp(int key) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(OpenHelpWindow()->GetScreenRect().GetPosition() + wxPoint(100, 100));
    RunEventsFor(std::chrono::milliseconds(100));
    simulator.Char(key);
    RunEventsFor(std::chrono::milliseconds(200));
}

} // namespace

TEST(Help, WithNoProgramForWebPagesTheHelpPageOpensInTheProgramsOwnWindow) {
    NoProgramForWebPages();
    ASSERT_TRUE(RunEventsUntil([] { return !SomeProgramOpensWebPages(); }, std::chrono::seconds(5)))
        << "a program for web pages is still registered";
    for (int command : {ID_HELP_INDEX, ID_HELP_USING, ID_HELP}) {
        SendCommand(command);
        ASSERT_TRUE(RunEventsUntil([] { return HelpPageShown() != nullptr; })) << command;
        EXPECT_TRUE(HelpPageShown()->GetValue().StartsWith("Quendril Help\n")) << command;
        EXPECT_EQ(OpenHelpWindow()->GetLabel(), "Quendril Help");
    }
    // Asked three times, one window.
    int windows = 0;
    for (wxWindow* top : wxTopLevelWindows)
        windows += top == OpenHelpWindow();
    EXPECT_EQ(windows, 1);
    OpenHelpWindow()->Close();
    EXPECT_TRUE(RunEventsUntil([] { return OpenHelpWindow() == nullptr; }));
}

TEST(Help, IndexAndUsingHelpOpenTheHelpPageInTheDefaultBrowser) {
    RecordingDefaultApp browser("text/html", "%u");
    ASSERT_TRUE(std::filesystem::exists(HelpPagePath()));
    SendCommand(ID_HELP_INDEX);
    ASSERT_TRUE(RunEventsUntil([&] { return browser.Opened().size() == 1; }, std::chrono::seconds(10)));
    SendCommand(ID_HELP_USING);
    ASSERT_TRUE(RunEventsUntil([&] { return browser.Opened().size() == 2; }, std::chrono::seconds(10)));
    for (const std::string& opened : browser.Opened())
        EXPECT_TRUE(IsHelpPage(opened)) << opened;
}

TEST(Help, EveryControlOfTheViewHasAHelpText) {
    CHeaderView& view = MainView();
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             view.SourceBox(), view.TargetBox(), view.FileTypesBox(), view.BrowseSourceButton(),
             view.BrowseTargetButton(), view.RecurseCheck(), view.SourceStatus(), view.TargetStatus(),
             view.FileList()})
        EXPECT_FALSE(control->GetHelpText().empty()) << control->GetClassInfo()->GetClassName();
}

TEST(HelpKeys, F1OpensTheHelpPage) {
    RecordingDefaultApp browser("text/html", "%u");
    MainView().SourceBox()->SetFocus();
    PressKey(WXK_F1);
    ASSERT_TRUE(RunEventsUntil([&] { return browser.Opened().size() == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(IsHelpPage(browser.Opened().front())) << browser.Opened().front();
}

TEST(HelpKeys, ShiftF1AsksForTheNextClickAndExplainsWhatItHits) {
    CMainFrame& frame = MainFrame();
    CHistoryCombo& box = *MainView().TargetBox();
    wxWindow* explained = nullptr;
    auto onHelp = [&](wxHelpEvent& event) { explained = static_cast<wxWindow*>(event.GetEventObject()); };
    box.Bind(wxEVT_HELP, onHelp);

    // While the program waits for the click (its handler pushed on the frame), point at the Target box
    // and click.
    wxEvtHandler* const normal = frame.GetEventHandler();
    bool waiting = false;
    wxTimer click;
    click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        waiting = frame.GetEventHandler() != normal;
        wxUIActionSimulator().MouseMove(box.GetScreenRect().GetPosition() + wxPoint(10, 10));
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(&frame);
        frame.GetEventHandler()->ProcessEvent(down);
    });
    click.StartOnce(300);
    PressKey(WXK_F1, wxMOD_SHIFT);
    RunEventsUntil([&] { return explained != nullptr; });
    box.Unbind(wxEVT_HELP, onHelp);

    EXPECT_TRUE(waiting) << "Shift+F1 did not start context help";
    EXPECT_EQ(explained, &box);
    EXPECT_EQ(frame.GetEventHandler(), normal) << "context help did not end";
}

// Escape ends context help at once and gives the keyboard back: F1 opens the help page, and a later click
// is a plain click again.
TEST(HelpKeys, EscapeEndsContextHelpAndTheKeysWorkAgain) {
    RecordingDefaultApp browser("text/html", "%u");
    CMainFrame& frame = MainFrame();
    CHistoryCombo& box = *MainView().SourceBox();
    int explained = 0;
    auto onHelp = [&](wxHelpEvent&) { ++explained; };
    box.Bind(wxEVT_HELP, onHelp);
    wxEvtHandler* const normal = frame.GetEventHandler();
    // Had Shift+F1 started a loop of its own that Escape does not reach, a click ends it after a while.
    wxTimer click;
    click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(&frame);
        frame.GetEventHandler()->ProcessEvent(down);
    });
    click.StartOnce(2000);
    PressKey(WXK_F1, wxMOD_SHIFT);
    EXPECT_NE(frame.GetEventHandler(), normal) << "Shift+F1 did not start context help";
    PressKey(WXK_ESCAPE);
    EXPECT_EQ(frame.GetEventHandler(), normal) << "Escape left context help waiting for a click";
    EXPECT_EQ(wxWindow::GetCapture(), nullptr) << "the mouse is still captured";
    PressKey(WXK_F1);
    EXPECT_TRUE(RunEventsUntil([&] { return browser.Opened().size() == 1; }, std::chrono::seconds(10)))
        << "F1 after context help opened nothing";

    RunEventsUntil([&] { return !click.IsRunning(); });
    wxUIActionSimulator().MouseMove(box.GetScreenRect().GetPosition() + wxPoint(10, 10));
    RunEventsFor(std::chrono::milliseconds(100));
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(&box);
    box.GetEventHandler()->ProcessEvent(down);
    box.Unbind(wxEVT_HELP, onHelp);
    EXPECT_EQ(explained, 0) << "a click after Escape was taken for context help";
}

// Help > Index, chosen in the menu, and F1 both put the help window in the middle of the main window.
TEST(HelpKeys, TheHelpWindowOpensCentredOnTheMainWindowFromTheMenuAndFromF1) {
    NoProgramForWebPages();
    ASSERT_TRUE(RunEventsUntil([] { return !SomeProgramOpensWebPages(); }, std::chrono::seconds(5)));
    // Away from the screen's corner, where a window put nowhere in particular lands.
    const wxPoint where = MainFrame().GetPosition();
    MainFrame().Move(200, 150);
    RunEventsFor(std::chrono::milliseconds(300));
    const std::vector<std::pair<const char*, std::vector<std::pair<int, int>>>> ways = {
        {"F1", {{WXK_F1, wxMOD_NONE}}}, {"Help > Index", {{'H', wxMOD_ALT}, {WXK_RETURN, wxMOD_NONE}}}};
    for (const auto& [way, keys] : ways) {
        for (const auto& [key, modifiers] : keys)
            PressKey(key, modifiers);
        ASSERT_TRUE(RunEventsUntil([] { return HelpPageShown() != nullptr; })) << way;
        RunEventsFor(std::chrono::milliseconds(300));
        const wxPoint help = OpenHelpWindow()->GetScreenRect().GetPosition() +
                             wxSize(OpenHelpWindow()->GetSize().x / 2, OpenHelpWindow()->GetSize().y / 2);
        const wxRect main = MainFrame().GetScreenRect();
        const wxPoint middle = main.GetPosition() + wxSize(main.width / 2, main.height / 2);
        EXPECT_LE(std::abs(help.x - middle.x), 40) << way << ": " << help.x << " against " << middle.x;
        EXPECT_LE(std::abs(help.y - middle.y), 40) << way << ": " << help.y << " against " << middle.y;
        OpenHelpWindow()->Close();
        ASSERT_TRUE(RunEventsUntil([] { return OpenHelpWindow() == nullptr; })) << way;
    }
    MainFrame().Move(where);
}

// The window shows the page's text, not its markup: headings bold and larger than the text, strong texts
// bold, and the keyboard in the text, on its first line.
TEST(Help, TheHelpWindowShowsThePagesTextWithItsHeadingsMarked) {
    NoProgramForWebPages();
    ASSERT_TRUE(RunEventsUntil([] { return !SomeProgramOpensWebPages(); }, std::chrono::seconds(5)));
    SendCommand(ID_HELP);
    ASSERT_TRUE(RunEventsUntil([] { return HelpPageShown() != nullptr; }));
    wxTextCtrl& text = *HelpPageShown();
    const wxString page = text.GetValue();
    EXPECT_FALSE(text.IsEditable());
    for (const char* shown :
         {"Quendril Help\n\n", "\n\nComparing\n\n1. Type or pick the Source path", "F1: This page"})
        EXPECT_NE(page.Find(shown), wxNOT_FOUND) << shown;
    for (const char* markup : {"<b>", "<p>", "&gt;", "font-family"})
        EXPECT_EQ(page.Find(markup), wxNOT_FOUND) << markup;
    auto styleAt = [&](const wxString& part) {
        wxTextAttr style;
        EXPECT_TRUE(text.GetStyle(page.Find(part) + 1, style)) << part;
        return style.HasFont() && style.GetFont().IsOk() ? style.GetFont() : text.GetFont();
    };
    const wxFont body = styleAt("Each file gets one row");
    EXPECT_EQ(styleAt("Quendril Help").GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_GT(styleAt("Quendril Help").GetFractionalPointSize(), body.GetFractionalPointSize());
    EXPECT_EQ(styleAt("\nComparing").GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(styleAt("Source path").GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_NE(body.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(text.GetInsertionPoint(), 0);
    OpenHelpWindow()->Close();
    EXPECT_TRUE(RunEventsUntil([] { return OpenHelpWindow() == nullptr; }));
}

// Escape closes the help window as it closes a dialog.
TEST(HelpKeys, EscapeClosesTheHelpWindow) {
    NoProgramForWebPages();
    ASSERT_TRUE(RunEventsUntil([] { return !SomeProgramOpensWebPages(); }, std::chrono::seconds(5)));
    PressKey(WXK_F1);
    ASSERT_TRUE(RunEventsUntil([] { return OpenHelpWindow() && OpenHelpWindow()->IsShown(); }));
    RunEventsFor(std::chrono::milliseconds(300));
    PressKeyInHelp(WXK_ESCAPE);
    EXPECT_TRUE(RunEventsUntil([] { return OpenHelpWindow() == nullptr; })) << "Escape left the help open";
    if (OpenHelpWindow())
        OpenHelpWindow()->Close();
}
