#include "core/shell/command_ids.h"
#include "core/shell/help_page.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/settings/history_combo.h"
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

} // namespace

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
             view.m_pSourceBox, view.m_pTargetBox, view.m_pFileTypesBox, view.m_pBrowseSourceButton,
             view.m_pBrowseTargetButton, view.m_pRecurseCheck, view.m_pSourceStatus, view.m_pTargetStatus,
             view.m_pFileList})
        EXPECT_FALSE(control->GetHelpText().empty()) << control->GetClassInfo()->GetClassName();
}

TEST(HelpKeys, F1OpensTheHelpPage) {
    RecordingDefaultApp browser("text/html", "%u");
    MainView().m_pSourceBox->SetFocus();
    PressKey(WXK_F1);
    ASSERT_TRUE(RunEventsUntil([&] { return browser.Opened().size() == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(IsHelpPage(browser.Opened().front())) << browser.Opened().front();
}

TEST(HelpKeys, ShiftF1AsksForTheNextClickAndExplainsWhatItHits) {
    CMainFrame& frame = MainFrame();
    CHistoryCombo& box = *MainView().m_pTargetBox;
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
