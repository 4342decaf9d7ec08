// What a screen reader has to say: the program's questions and messages as alerts whose text it reads when
// they open, the tag cell's toggle, announcements after commands, and one focus event per arrival.

#include "core/shell/command_ids.h"
#include "tests/ui/accessibility/atspi_reader.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "tests/ui/support/modal_answer.h"
#include "ui/common/question_dialog.h"
#include "ui/shell/about_dialog.h"
#include "ui/shell/main_frame.h"
#include "ui/view/confirm_delete_dialog.h"
#include "ui/view/confirm_synchronize_dialog.h"
#include "ui/view/options_dialog.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <wx/checkbox.h>

namespace {

std::string Seen(const std::vector<std::string>& lines) {
    std::string seen;
    for (const std::string& line : lines)
        seen += "\n  " + line;
    return seen;
}

// The lines that start with prefix.
std::vector<std::string> LinesStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// The texts announced among these events.
std::vector<std::string> Announced(const std::vector<std::string>& events) {
    std::vector<std::string> texts;
    for (const std::string& line :
         LinesStarting(events, "object:state-changed:showing | 1 | 0 | notification | "))
        texts.push_back(Fields(line)[4]);
    return texts;
}

} // namespace

// Each of the program's windows is a dialog, and a question or message an alert whose message and detail
// lines are labels. A screen reader reads, as the window opens, the labels it finds shown then, or else
// the window's description: the description holds the whole text, as the labels may not be shown yet.
TEST(AccessibleDialogs, QuestionsAreAlertsWithTheirTextAndOtherDialogsAreDialogs) {
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    const struct {
        const char* window;
        std::vector<const char*> labels;
        const char* description;
        std::function<wxDialog*()> make;
    } dialogs[] = {
        {"alert | Quendril",
         {"Replace the file a.txt with the new copy?", "Existing file:", "/dst/a.txt"},
         "Replace the file a.txt with the new copy? Existing file: /dst/a.txt",
         [] {
             return new CQuestionDlg(
                 &MainFrame(), wxART_QUESTION, "Replace the file a.txt with the new copy?",
                 {{wxID_YES, "Yes"}, {wxID_NO, "No"}}, wxID_NO, wxID_NO, {{"Existing file:", "/dst/a.txt"}});
         }},
        {"alert | Quendril",
         {"File operation aborted!"},
         "File operation aborted!",
         [] {
             return new CQuestionDlg(&MainFrame(), wxART_WARNING, "File operation aborted!",
                                     {{wxID_OK, "OK"}}, wxID_OK, wxID_OK);
         }},
        {"dialog | About Quendril",
         {"Quendril Version 1.1 - Interim Release"},
         "Quendril Version 1.1 - Interim Release",
         [] { return new CAboutDlg(&MainFrame()); }},
        {"dialog | Options", {}, "", [] { return new COptionsDlg(&MainFrame()); }},
    };
    for (const auto& expected : dialogs) {
        wxDialog* dialog = expected.make();
        dialog->Show();
        RunEventsFor(std::chrono::milliseconds(200));
        const std::vector<std::string> tree = reader.Ask("tree");
        const std::string line = FindLine(tree, expected.window + std::string(" | "));
        EXPECT_FALSE(line.empty()) << expected.window << " not on the bus:" << Seen(tree);
        for (const char* label : expected.labels)
            EXPECT_FALSE(FindLine(tree, std::string("label | ") + label + " | ").empty())
                << expected.window << " has no label " << label;
        EXPECT_EQ(reader.Ask(std::string("describe ") + expected.window),
                  std::vector<std::string>{expected.description});
        dialog->Destroy();
        RunEventsFor(std::chrono::milliseconds(100));
    }
}

// Confirm Synchronize and Confirm Deletions describe what OK will do: each direction's count and whether
// it is ticked, read as the window opens, and kept so as the boxes change.
TEST(AccessibleDialogs, TheConfirmDialogsDescribeTheirCountsAndDirections) {
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    CConfirmSynchronizeDlg synchronize(&MainFrame());
    synchronize.m_strToTargetText = "2 files to copy from source to target";
    synchronize.m_strToSourceText = "0 files to copy from target to source";
    synchronize.m_nToTarget = 2;
    synchronize.m_bToTarget = 1;
    CConfirmDeleteDlg deletions(&MainFrame());
    deletions.m_strFromSourceText = "1 file to delete from source";
    deletions.m_strFromTargetText = "3 files to delete from target";
    deletions.m_bFromTarget = 1;
    const struct {
        wxDialog* dialog;
        const char* window;
        int firstBox;
        const char* opened;
        const char* afterTick;
    } dialogs[] = {
        {&synchronize, "dialog | Confirm Synchronize", IDC_TO_TARGET,
         "2 files to copy from source to target: checked 0 files to copy from target to source: not checked",
         "2 files to copy from source to target: not checked 0 files to copy from target to source: not "
         "checked"},
        {&deletions, "dialog | Confirm Deletions", IDC_FROM_SOURCE,
         "1 file to delete from source: not checked 3 files to delete from target: checked",
         "1 file to delete from source: checked 3 files to delete from target: checked"},
    };
    for (const auto& expected : dialogs) {
        expected.dialog->TransferDataToWindow();
        expected.dialog->Show();
        RunEventsFor(std::chrono::milliseconds(200));
        EXPECT_EQ(reader.Ask(std::string("describe ") + expected.window),
                  std::vector<std::string>{expected.opened});
        auto* box = wxDynamicCast(expected.dialog->FindWindow(expected.firstBox), wxCheckBox);
        ASSERT_NE(box, nullptr);
        box->SetValue(!box->GetValue());
        wxCommandEvent toggled(wxEVT_CHECKBOX, box->GetId());
        toggled.SetEventObject(box);
        toggled.SetInt(box->GetValue());
        box->GetEventHandler()->ProcessEvent(toggled);
        EXPECT_EQ(reader.Ask(std::string("describe ") + expected.window),
                  std::vector<std::string>{expected.afterTick});
        expected.dialog->Hide();
        RunEventsFor(std::chrono::milliseconds(100));
    }
}

// The tag cell offers a toggle, which tags and untags its row as Space does; other cells offer none.
TEST(AccessibleTable, TheTagCellsToggleTagsItsRow) {
    TestTree tree;
    MakeEveryKindOfRow(tree);
    CompareTree(tree);
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    const int row = FindRow("newer here.txt", "newer here.txt");
    const int same = FindRow("same.txt", "same.txt");
    const std::string at = std::to_string(row) + " ";
    ASSERT_TRUE(ListRows().IsTagged(row));
    EXPECT_EQ(reader.Ask("actions " + at + "0"), std::vector<std::string>{"toggle"});
    for (int column = 1; column < 5; ++column)
        EXPECT_TRUE(reader.Ask("actions " + at + std::to_string(column)).empty()) << "column " << column;
    EXPECT_TRUE(reader.Ask("actions " + std::to_string(same) + " 0").empty())
        << "a row that cannot be tagged";
    reader.Ask("events");

    EXPECT_EQ(reader.Ask("act " + at + "0"), std::vector<std::string>{"done"});
    EXPECT_TRUE(RunEventsUntil([&] { return !ListRows().IsTagged(row); }));
    const std::string cell = "table cell | newer here.txt @ row " + std::to_string(row) + " column 0";
    const std::vector<std::string> events = reader.Ask("events");
    EXPECT_FALSE(FindLine(events, "object:state-changed:checked | 0 | 0 | " + cell).empty()) << Seen(events);
    EXPECT_EQ(reader.Ask("act " + at + "0"), std::vector<std::string>{"done"});
    EXPECT_TRUE(RunEventsUntil([&] { return ListRows().IsTagged(row); }));

    // On the target side the current cell is the target name's: its description tells the tag, and a
    // change of it, as a screen reader speaks only the focused cell's changes.
    FileList().SetCurrentCell(row, 0);
    reader.Ask("current");
    reader.Ask("events");
    ASSERT_TRUE(FileList().OnKey(WXK_SPACE));
    const std::string target = "table cell | newer here.txt @ row " + std::to_string(row) + " column 4";
    const std::vector<std::string> untagged = reader.Ask("events");
    EXPECT_FALSE(
        FindLine(untagged, "object:property-change:accessible-description | 0 | 0 | " + target).empty())
        << Seen(untagged);
    EXPECT_EQ(reader.Ask("description " + at + "4"), std::vector<std::string>{"not checked"});
    ASSERT_TRUE(FileList().OnKey(WXK_SPACE));
    EXPECT_EQ(reader.Ask("description " + at + "4"), std::vector<std::string>{"checked"});
    EXPECT_EQ(reader.Ask("act " + std::to_string(same) + " 0"), std::vector<std::string>{"no action"});
}

// The end of a comparison is announced once with its result, and each tag command with the new counts of
// both sides; the status panes name their side.
TEST(Announcements, TheEndOfAComparisonAndEachTagCommandAreAnnounced) {
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    reader.Ask("tree");
    TestTree tree;
    MakeEveryKindOfRow(tree);
    CompareTree(tree);
    RunEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(Announced(reader.Ask("events")),
              std::vector<std::string>{"Comparison finished: 5 files, 4 differ"});

    const struct {
        int command;
        const char* text;
    } commands[] = {
        {ID_UNTAG_ALL, "Source: 0 of 4 file(s) selected. Target: 0 of 4 file(s) selected."},
        {ID_TAG_UNMATCHED, "Source: 1 of 4 file(s) selected. Target: 1 of 4 file(s) selected."},
        {ID_TAG_ALL, "Source: 2 of 4 file(s) selected. Target: 2 of 4 file(s) selected."},
    };
    for (const auto& step : commands) {
        SendCommand(step.command);
        RunEventsFor(std::chrono::milliseconds(100));
        EXPECT_EQ(Announced(reader.Ask("events")), std::vector<std::string>{step.text});
    }

    const std::vector<std::string> lines = reader.Ask("tree");
    EXPECT_FALSE(FindLine(lines, "label | Source: 2 of 4 file(s) selected | ").empty()) << Seen(lines);
    EXPECT_FALSE(FindLine(lines, "label | Target: 2 of 4 file(s) selected | ").empty()) << Seen(lines);
}

// Arriving in a folder box, by a program's call or by Tab, sends one focus event, for the box's field with
// the box's name.
TEST(AccessibleFocusKeys, ArrivingInAFolderBoxSendsOneFocusEventWithItsName) {
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    reader.Ask("tree");
    CHeaderView& view = MainView();
    view.FileTypesBox()->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return view.FileTypesBox()->HasFocus(); }));
    RunEventsFor(std::chrono::milliseconds(200));
    reader.Ask("events");

    const struct {
        std::function<void()> move;
        wxWindow* box;
        const char* name;
    } arrivals[] = {
        {[&] { view.SourceBox()->SetFocus(); }, view.SourceBox(), "Source path"},
        {[] { PressKey(WXK_TAB); }, view.TargetBox(), "Target path"},
        {[] { PressKey(WXK_TAB, wxMOD_SHIFT); }, view.SourceBox(), "Source path"},
        {[&] { view.TargetBox()->SetFocus(); }, view.TargetBox(), "Target path"},
    };
    for (const auto& arrival : arrivals) {
        arrival.move();
        ASSERT_TRUE(RunEventsUntil([&] { return arrival.box->HasFocus(); })) << arrival.name;
        RunEventsFor(std::chrono::milliseconds(200));
        const std::vector<std::string> events = reader.Ask("events");
        const std::vector<std::string> focused = LinesStarting(events, "object:state-changed:focused | 1 | ");
        ASSERT_EQ(focused.size(), 1u) << arrival.name << ":" << Seen(events);
        const std::string focus =
            std::string("object:state-changed:focused | 1 | 0 | text | ") + arrival.name;
        EXPECT_EQ(focused[0], focus);
        // A screen reader that hears of the field's caret or selection first takes the field for the focus
        // without saying its name.
        for (const std::string& event : events) {
            if (event == focus)
                break;
            EXPECT_TRUE(event.find(" | text | " + std::string(arrival.name)) == std::string::npos)
                << arrival.name << ": " << event << " comes before the focus:" << Seen(events);
        }
    }
}

// The keyboard comes back to the box it was in when a comparison ends, and a screen reader hears of it as
// an arrival: while the inputs are disabled the focus is elsewhere, so that the box's name is said again
// when it comes back, and its text is not read out again.
TEST(AccessibleFocusKeys, TheKeyboardComesBackToTheBoxAsAnArrivalAfterAComparison) {
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    reader.Ask("tree");
    TestTree tree;
    MakeEveryKindOfRow(tree);
    CHeaderView& view = MainView();
    view.SourceBox()->SetValue(wxString::FromUTF8(tree.path("src")));
    view.TargetBox()->SetValue(wxString::FromUTF8(tree.path("dst")));
    view.TargetBox()->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return view.TargetBox()->HasFocus(); }));
    RunEventsFor(std::chrono::milliseconds(200));
    reader.Ask("events");

    SendCommand(ID_FILE_NEW);
    ASSERT_TRUE(
        RunEventsUntil([&] { return view.TargetBox()->IsEnabled() && view.TargetBox()->HasFocus(); }));
    RunEventsFor(std::chrono::milliseconds(300));
    const std::vector<std::string> events = reader.Ask("events");
    const std::vector<std::string> focused = LinesStarting(events, "object:state-changed:focused | 1 | ");
    const std::string box = "object:state-changed:focused | 1 | 0 | text | Target path";
    ASSERT_GE(focused.size(), 2u) << Seen(events);
    EXPECT_EQ(focused.back(), box) << Seen(events);
    EXPECT_NE(focused[focused.size() - 2], box) << Seen(events);
    // The box's text is kept as it is while its history is updated: a screen reader reads a rewritten text
    // in the box it takes for the focus as if it were typed there.
    EXPECT_TRUE(LinesStarting(events, "object:text-changed:insert | 0 | ").empty()) << Seen(events);
}

// A Delete Tagged Files that did everything ends with no message box, and says what it did.
TEST(Announcements, TheEndOfADeleteIsAnnouncedWithItsCount) {
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    reader.Ask("tree");
    TestTree tree;
    MakeEveryKindOfRow(tree);
    StoreDeletions(0, 0, 1);
    CompareTree(tree);
    SendCommand(ID_TAG_ALL);
    RunEventsFor(std::chrono::milliseconds(100));
    reader.Ask("events");
    wxTEST_DIALOG(SendCommand(ID_DELETE_TAGGED),
                  Answer<CConfirmDeleteDlg>([](CConfirmDeleteDlg&) { return wxID_OK; }));
    RunEventsFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(tree.path("dst/only target.txt")));
    EXPECT_EQ(Announced(reader.Ask("events")), std::vector<std::string>{"2 files deleted"});
}
