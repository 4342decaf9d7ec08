#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/settings/history_combo.h"
#include "ui/shell/main_frame.h"
#include "ui/view/ellipsis_button.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include <gtest/gtest.h>
#include <map>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>

namespace {

std::vector<std::string> ListOf(const CHistoryCombo& box) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < box.GetCount(); ++i)
        entries.push_back(box.GetString(i).utf8_string());
    return entries;
}

void StoreLines(std::string_view key, const std::map<int, std::string>& lines) {
    CRegistryKey history(key);
    for (const auto& [index, text] : lines)
        history.WriteString(HistoryValueName(index), text);
}

std::vector<std::string> StoredLines(std::string_view key, int count) {
    CRegistryKey history(key);
    std::vector<std::string> lines(count);
    for (int i = 0; i < count; ++i)
        history.ReadString(HistoryValueName(i), lines[i]);
    return lines;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(HistoryBoxes, FirstStartShowsEmptyFoldersAndAllFileTypes) {
    if (!RunsAlone())
        GTEST_SKIP() << "checks the state the program starts in (ctest runs it alone)";
    CHeaderView& view = MainView();
    EXPECT_EQ(view.SourceBox()->GetValue(), "");
    EXPECT_EQ(view.SourceBox()->GetCount(), 0u);
    EXPECT_EQ(view.TargetBox()->GetValue(), "");
    EXPECT_EQ(view.FileTypesBox()->GetValue(), "*.*");
    EXPECT_EQ(view.FileTypesBox()->GetCount(), 0u) << "\"*.*\" is the text only, not an entry";
}

TEST(HistoryBoxes, LoadingStopsAtTheFirstGapAndShowsTheNewestEntry) {
    CHistoryCombo& box = *MainView().TargetBox();
    StoreLines(SettingsKeys::TargetHistory, {{0, "/data/a"}, {1, "/data/b"}, {3, "/data/d"}});
    box.LoadHistory();
    EXPECT_EQ(ListOf(box), (Lines{"/data/a", "/data/b"}));
    EXPECT_EQ(box.GetValue(), "/data/a");
}

TEST(HistoryBoxes, AddingMovesAnExactMatchToTheTopAndSavingWritesTheList) {
    CHistoryCombo& box = *MainView().SourceBox();
    StoreLines(SettingsKeys::SourceHistory, {{0, "A"}, {1, "B"}});
    box.LoadHistory();

    box.AddToHistory("B");
    EXPECT_EQ(ListOf(box), (Lines{"B", "A"}));
    EXPECT_EQ(box.GetValue(), "B");
    box.AddToHistory("b"); // differs only in case: a new entry
    EXPECT_EQ(ListOf(box), (Lines{"b", "B", "A"}));
    box.AddToHistory("b");
    box.AddToHistory("");
    EXPECT_EQ(ListOf(box), (Lines{"b", "B", "A"}));

    box.SaveHistory();
    EXPECT_EQ(StoredLines(SettingsKeys::SourceHistory, 4), (Lines{"b", "B", "A", ""}));
}

TEST(HistoryBoxes, ADroppedPathBecomesTheWholeTextOfTheFolderBoxesOnly) {
    CHeaderView& view = MainView();
    std::string longPath = "/tmp";
    while (longPath.size() <= 300)
        longPath += "/a folder with a long name";
    for (CHistoryCombo* box : {view.SourceBox(), view.TargetBox()}) {
        box->AddToHistory("/before");
        const Lines before = ListOf(*box);
        auto* target = dynamic_cast<wxFileDropTarget*>(box->GetDropTarget());
        ASSERT_NE(target, nullptr);
        wxArrayString dropped;
        dropped.push_back(wxString::FromUTF8(longPath));
        dropped.push_back("/second/file");
        EXPECT_TRUE(target->OnDropFiles(5, 5, dropped));
        EXPECT_EQ(box->GetValue().utf8_string(), longPath) << "the first path, not cut";
        EXPECT_EQ(ListOf(*box), before) << "a drop does not change the history";
    }
    EXPECT_EQ(view.FileTypesBox()->GetDropTarget(), nullptr);
}

namespace {

// Texts put into a folder box and what the box keeps of them: the line breaks at the end go, spaces stay.
const struct {
    const char* given;
    const char* kept;
} kLineBreakCases[] = {
    {"/home/user/Projects\n", "/home/user/Projects"},
    {"/home/user/Projects\r\n", "/home/user/Projects"},
    {"/home/user/Projects\n\r\n", "/home/user/Projects"},
    {"/home/user/two spaces  \n", "/home/user/two spaces  "},
    {"/home/user/no break ", "/home/user/no break "},
};

} // namespace

TEST(HistoryBoxes, APathDroppedWithLineBreaksAtItsEndLosesThemButKeepsItsSpaces) {
    CHistoryCombo& box = *MainView().SourceBox();
    for (const auto& c : kLineBreakCases) {
        wxArrayString dropped;
        dropped.push_back(c.given);
        ASSERT_TRUE(dynamic_cast<wxFileDropTarget&>(*box.GetDropTarget()).OnDropFiles(5, 5, dropped));
        EXPECT_EQ(box.GetValue().utf8_string(), c.kept);
    }
}

TEST(FolderBoxClipboard, TextPastedIntoAFolderBoxLosesTheLineBreaksAtItsEndButKeepsItsSpaces) {
    CHeaderView& view = MainView();
    for (CHistoryCombo* box : {view.SourceBox(), view.TargetBox()}) {
        for (const auto& c : kLineBreakCases) {
            {
                wxClipboardLocker lock;
                wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(c.given)));
            }
            box->SetValue("");
            box->SetFocus();
            box->Paste();
            EXPECT_TRUE(RunEventsUntil([&] { return !box->GetValue().empty(); })) << c.given;
            EXPECT_EQ(box->GetValue().utf8_string(), c.kept);
        }
    }
}

TEST(TabKeys, StopAtEveryControlFromTheSourceBoxOn) {
    CHeaderView& view = MainView();
    for (CHistoryCombo* box : {view.SourceBox(), view.TargetBox(), view.FileTypesBox()})
        EXPECT_TRUE(box->CanAcceptFocusFromKeyboard());

    // Boxes with entries, whose drop-down buttons could take the focus, are passed over as a whole.
    view.TargetBox()->AddToHistory("/target");
    view.FileTypesBox()->AddToHistory("*.txt");
    view.SourceBox()->AddToHistory("/source");
    // Round the view once with Tab from the Source box, and back with Shift+Tab.
    const std::vector<wxWindow*> forward = {
        view.SourceBox(),          view.TargetBox(),    view.FileTypesBox(), view.BrowseSourceButton(),
        view.BrowseTargetButton(), view.RecurseCheck(), view.FileList()};
    auto focused = [&] {
        wxWindow* focus = wxWindow::FindFocus();
        while (focus && focus->GetParent() != view.SourceBox()->GetParent())
            focus = focus->GetParent();
        return focus;
    };
    view.SourceBox()->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return focused() == view.SourceBox(); }));
    for (std::size_t i = 1; i <= forward.size(); ++i) {
        PressKey(WXK_TAB);
        EXPECT_EQ(focused(), forward[i % forward.size()]) << "Tab number " << i;
    }
    for (std::size_t i = 1; i <= forward.size(); ++i) {
        PressKey(WXK_TAB, wxMOD_SHIFT);
        EXPECT_EQ(focused(), forward[(forward.size() - i) % forward.size()]) << "Shift+Tab number " << i;
    }
}
