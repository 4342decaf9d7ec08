#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "tests/ui/support/compare_fixture.h"
#include "ui/shell/main_frame.h"
#include "ui/view/ellipsis_button.h"

#include <functional>
#include <glib.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 100;

// 8 pairs (3 newer in the source, 1 newer in the target, 4 the same), 2 files only in the source and 1
// only in the target.
void WriteCountsTree(TestTree& tree) {
    for (const char* name : {"p1", "p2", "p3"}) {
        tree.file(std::string("src/") + name, kNew);
        tree.file(std::string("dst/") + name, kOld);
    }
    tree.file("src/p4", kOld);
    tree.file("dst/p4", kNew);
    for (const char* name : {"p5", "p6", "p7", "p8"}) {
        tree.file(std::string("src/") + name, kOld);
        tree.file(std::string("dst/") + name, kOld);
    }
    tree.file("src/s1", kOld);
    tree.file("src/s2", kOld);
    tree.file("dst/t1", kOld);
}

// A root pair and two sub-folder pairs, every file newer in the source.
void WriteNestedTree(TestTree& tree) {
    for (const char* path : {"f1", "f2", "f3", "a/g1", "a/g2", "b/h1"}) {
        tree.file(std::string("src/") + path, kNew);
        tree.file(std::string("dst/") + path, kOld);
    }
}

// The six fields and buttons that a run disables.
std::vector<wxWindow*> Inputs() {
    CHeaderView& view = MainView();
    return {view.SourceBox(),    view.TargetBox(),          view.FileTypesBox(),
            view.RecurseCheck(), view.BrowseSourceButton(), view.BrowseTargetButton()};
}

bool AllInputsEnabled(bool enabled) {
    for (wxWindow* input : Inputs())
        if (input->IsEnabled() != enabled)
            return false;
    return true;
}

// Whether the window is there and a comparison runs in it.
bool ComparisonRuns() {
    auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), CMainFrame);
    return frame && frame->GetDocumentManager()->GetCurrentView() && MainView().IsRunning();
}

// Runs a check at every pump point of the next comparison. The check is posted alternately to the
// program's event queue (handled after the window events of a pump point) and as a call of the toolkit's
// main loop (handled among the window events of the next pump point): posted back into the queue that is
// being emptied it would run again and again within one pump point.
class AtEveryPumpPoint {
public:
    explicit AtEveryPumpPoint(std::function<void()> check) : m_state(std::make_shared<State>()) {
        m_state->check = std::move(check);
        PostToQueue(m_state);
    }
    // Calls still posted find the check gone.
    ~AtEveryPumpPoint() { m_state->check = nullptr; }
    int Count() const { return m_state->count; }

private:
    struct State {
        std::function<void()> check;
        int count = 0;
    };
    static bool RunOnce(State& state) {
        if (!state.check || !ComparisonRuns())
            return false;
        ++state.count;
        state.check();
        return true;
    }
    static void PostToQueue(std::shared_ptr<State> state) {
        wxTheApp->CallAfter([state] {
            if (RunOnce(*state))
                PostToMainLoop(state);
        });
    }
    static void PostToMainLoop(std::shared_ptr<State> state) {
        g_idle_add(
            [](gpointer data) -> gboolean {
                std::unique_ptr<std::shared_ptr<State>> held(static_cast<std::shared_ptr<State>*>(data));
                if (RunOnce(**held))
                    PostToQueue(*held);
                return G_SOURCE_REMOVE;
            },
            new std::shared_ptr<State>(std::move(state)));
    }
    std::shared_ptr<State> m_state;
};

std::string PaneText(int pane) {
    return MainFrame().m_wndStatusBar->GetStatusText(pane).utf8_string();
}

// Whether the status panes come to show these texts once the program is idle.
::testing::AssertionResult PanesShow(const std::string& source, const std::string& target) {
    if (RunEventsUntil([&] { return PaneText(0) == source && PaneText(2) == target; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "panes show \"" << PaneText(0) << "\" and \"" << PaneText(2) << '"';
}

std::string StoredHistoryTop(std::string_view key) {
    std::string text;
    CRegistryKey(key).ReadString(HistoryValueName(0), text);
    return text;
}

} // namespace

TEST(CompareCommand, StatusPanesCountTheTaggedFilesOfEachSide) {
    WriteSetting(OptionsSettings::FilterSetting, FILTER_ALL);
    TestTree tree;
    WriteCountsTree(tree);
    CompareTree(tree);
    ASSERT_EQ(ListRows().GetItemCount(), 11);
    EXPECT_TRUE(PanesShow("5 of 10 file(s) selected", "2 of 9 file(s) selected"));
    EXPECT_EQ(PaneText(1), "All files");

    const int targetNewer = FindRow("p4", "p4");
    ASSERT_GE(targetNewer, 0);
    const struct {
        const char* step;
        std::function<void()> act;
        const char* source;
        const char* target;
    } steps[] = {
        {"Untag All", [] { SendCommand(ID_UNTAG_ALL); }, "0 of 10", "0 of 9"},
        {"a click in the tag area of the target-newer pair",
         [&] { FileList().OnLButtonDown(RowPoint(targetNewer, 5)); }, "0 of 10", "1 of 9"},
        {"Tag Unmatched", [] { SendCommand(ID_TAG_UNMATCHED); }, "2 of 10", "2 of 9"},
        {"Tag All", [] { SendCommand(ID_TAG_ALL); }, "5 of 10", "2 of 9"},
        {"a second click on the same row", [&] { FileList().OnLButtonDown(RowPoint(targetNewer, 5)); },
         "5 of 10", "1 of 9"},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_TRUE(PanesShow(std::string(step.source) + " file(s) selected",
                              std::string(step.target) + " file(s) selected"))
            << "after " << step.step;
    }
}

TEST(CompareCommand, CommandsAndInputsFollowTheRun) {
    if (RunsAlone()) {
        EXPECT_FALSE(MenuItemEnabled(ID_SYNCHRONIZE)) << "before the first comparison";
        EXPECT_TRUE(MenuItemEnabled(ID_FILE_NEW));
        EXPECT_FALSE(MenuItemEnabled(ID_STOP_COMPARE));
    }
    TestTree tree;
    WriteNestedTree(tree);
    std::vector<std::string> faults;
    std::vector<std::int32_t> taggedDuringRun;
    std::set<std::string> sourceStatus;
    AtEveryPumpPoint during([&] {
        const struct {
            int id;
            bool enabled;
        } rules[] = {{ID_FILE_NEW, false}, {ID_STOP_COMPARE, true}, {ID_SYNCHRONIZE, false},
                     {ID_TAG_ALL, true},   {ID_UNTAG_ALL, true},    {ID_FILE_PRINT, false}};
        for (const auto& rule : rules)
            if (MenuItemEnabled(rule.id) != rule.enabled)
                faults.push_back("command " + std::to_string(rule.id) + " has the wrong state");
        if (!AllInputsEnabled(false))
            faults.push_back("an input is enabled");
        taggedDuringRun.push_back(ListRows().TaggedToTarget());
        // Compare Folders again (F5 or the toolbar in the middle of a run) is dropped: a second run inside
        // this one would clear the rows under it.
        SendCommand(ID_FILE_NEW);
        if (!ComparisonRuns())
            faults.push_back("Compare Folders ran inside the run");
        sourceStatus.insert(MainView().SourceStatus()->GetLabel().utf8_string());
    });
    CompareTree(tree, true);
    EXPECT_GE(during.Count(), 3) << "the run dispatched no queued events at its pump points";
    EXPECT_TRUE(faults.empty()) << faults.front();
    // The tags are counted only when the run ends.
    EXPECT_EQ(std::count(taggedDuringRun.begin(), taggedDuringRun.end(), 0), taggedDuringRun.size());

    EXPECT_TRUE(MenuItemEnabled(ID_FILE_NEW));
    EXPECT_FALSE(MenuItemEnabled(ID_STOP_COMPARE));
    EXPECT_TRUE(MenuItemEnabled(ID_SYNCHRONIZE));
    EXPECT_TRUE(AllInputsEnabled(true));
    // The status line names the folder pair whose rows are being listed.
    EXPECT_TRUE(sourceStatus.count(tree.path("src")) && sourceStatus.count(tree.path("src/a")))
        << "the source status line did not follow the pairs";
    EXPECT_EQ(MainView().SourceStatus()->GetLabel(), "");
    EXPECT_EQ(MainView().TargetStatus()->GetLabel(), "");
    EXPECT_EQ(ListRows().TaggedToTarget(), 6);
}

TEST(CompareCommand, StopKeepsThePairInProgressAndListsNoLaterPair) {
    TestTree tree;
    WriteNestedTree(tree);
    CHeaderView& view = MainView();
    bool stillEnabled = false;
    int stops = 0;
    // The first pump point is in the root pair, before its files are listed.
    AtEveryPumpPoint stop([&] {
        if (stops++ > 0)
            return;
        SendCommand(ID_STOP_COMPARE);
        SendCommand(ID_STOP_COMPARE);
        stillEnabled = MenuItemEnabled(ID_STOP_COMPARE) && view.Flags().m_bComparing == 0;
    });
    CompareTree(tree, true);
    ASSERT_GE(stops, 1) << "the run dispatched no queued events at its pump points";
    EXPECT_TRUE(stillEnabled) << "Stop Compare must stay enabled until the run ends";

    // The root pair's header row and its three files; nothing of a or b.
    EXPECT_EQ(ListRows().GetItemCount(), 4);
    EXPECT_GE(FindRow("f3", "f3"), 0);
    EXPECT_EQ(FindRow("g1", "g1"), -1);
    EXPECT_EQ(ListRows().SourceFiles(), 3);
    EXPECT_EQ(ListRows().TaggedToTarget(), 3);
    EXPECT_EQ(FileList().RowsWindow().GetRowCount(), 4u) << "the list shows every row kept";
    EXPECT_TRUE(MenuItemEnabled(ID_SYNCHRONIZE)) << "after a stopped run";
    EXPECT_FALSE(MenuItemEnabled(ID_STOP_COMPARE));
    EXPECT_TRUE(AllInputsEnabled(true));

    // The next comparison starts afresh.
    CompareTree(tree, true);
    EXPECT_EQ(ListRows().GetItemCount(), 9);
    EXPECT_EQ(ListRows().TaggedToTarget(), 6);
}

TEST(CompareCommand, FolderTextsAreTakenWithoutTheLineBreaksAtTheirEnds) {
    TestTree tree;
    tree.file("src/a", kNew);
    tree.file("dst/a", kOld);
    CompareFolders(tree.path("src") + "\n", tree.path("dst") + "\r\n");
    EXPECT_GE(FindRow("a", "a"), 0) << "both folders were listed";
    EXPECT_EQ(MainView().SourceBox()->GetString(0).utf8_string(), tree.path("src"));
    EXPECT_EQ(MainView().TargetBox()->GetString(0).utf8_string(), tree.path("dst"));
}

TEST(CompareKeys, EscapeStopsTheRunAsStopCompareDoes) {
    TestTree tree;
    WriteNestedTree(tree);
    // Without a window manager the keyboard goes to the window under the pointer.
    wxUIActionSimulator simulator;
    simulator.MouseMove(MainFrame().GetScreenRect().GetPosition() + MainFrame().GetSize() / 2);
    RunEventsFor(std::chrono::milliseconds(50));
    // The Source box loses the focus when the run disables it, so that no control has it; the list keeps it.
    for (wxWindow* focus : std::initializer_list<wxWindow*>{MainView().SourceBox(), &FileList()}) {
        SCOPED_TRACE(focus == &FileList() ? "the list has the focus" : "no control has the focus");
        focus->SetFocus();
        RunEventsFor(std::chrono::milliseconds(50));
        int pumps = 0;
        bool stopped = false;
        // At the first pump point Escape goes through the X server, and the window's events are handled as
        // at the pump points, until the run takes note or a while has passed.
        AtEveryPumpPoint stop([&] {
            if (pumps++ > 0)
                return;
            simulator.Char(WXK_ESCAPE);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!(stopped = MainView().Flags().m_bComparing == 0) &&
                   std::chrono::steady_clock::now() < deadline) {
                wxEventLoopBase* loop = wxEventLoopBase::GetActive();
                while (loop && loop->Pending())
                    loop->Dispatch();
                wxMilliSleep(5);
            }
        });
        CompareTree(tree, true);
        ASSERT_GE(pumps, 1);
        EXPECT_TRUE(stopped) << "Escape did not stop the comparison";
        // The root pair's header row and its three files; nothing of a or b.
        EXPECT_EQ(ListRows().GetItemCount(), 4);
        EXPECT_FALSE(MenuItemEnabled(ID_STOP_COMPARE));
        EXPECT_TRUE(AllInputsEnabled(true));
    }

    // At rest Escape changes nothing: the next comparison lists everything.
    PressKey(WXK_ESCAPE);
    CompareTree(tree, true);
    EXPECT_EQ(ListRows().GetItemCount(), 9);
}

TEST(CompareCommand, TaggingDuringARunActsOnTheRowsListedSoFar) {
    TestTree tree;
    WriteNestedTree(tree);
    int listedAtUntag = -1;
    // Once the root pair's rows are in, Untag All; the rows listed after it come tagged from the scan.
    AtEveryPumpPoint untag([&] {
        if (listedAtUntag < 0 && ListRows().GetItemCount() >= 4) {
            listedAtUntag = ListRows().GetItemCount();
            SendCommand(ID_UNTAG_ALL);
        }
    });
    CompareTree(tree, true);
    ASSERT_GE(listedAtUntag, 4);
    const FileRowStore& rows = ListRows();
    ASSERT_GT(rows.GetItemCount(), listedAtUntag) << "no pair was listed after the command";
    int tagged = 0;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        const bool folderRow = rows.GetItemData(row)->m_bFolderRow != 0;
        const int expected = folderRow ? TAG_NONE : row < listedAtUntag ? TAG_OFF : TAG_ON;
        EXPECT_EQ(rows.GetTagMark(row), expected) << "row " << row;
        tagged += expected == TAG_ON;
    }
    EXPECT_EQ(rows.TaggedToTarget(), tagged) << "the run's end recounts the tags";
}

TEST(CompareCommand, TheRowsOfFinishedPairsShowWhileALaterPairIsSlow) {
    // Two one-file pairs, then a pair of 3,000 files that the walk takes long over: a millisecond more at
    // each of its pump points, as slow file information would cost.
    TestTree tree;
    for (const char* path : {"a/one.txt", "b/two.txt"}) {
        tree.file(std::string("src/") + path, kOld);
        tree.file(std::string("dst/") + path, kOld);
    }
    constexpr int kSlowFiles = 3000;
    for (int file = 0; file < kSlowFiles; ++file)
        tree.file("src/c/f" + std::to_string(file), kOld);
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> slowSince;
    int listed = -1;
    std::size_t shown = 0;
    AtEveryPumpPoint slow([&] {
        if (listed >= 0 || FindRow("two.txt", "two.txt") < 0)
            return;
        if (!slowSince)
            slowSince = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Well past the 30 ms in which the list takes in new rows.
        if (Clock::now() - *slowSince >= std::chrono::milliseconds(150)) {
            listed = ListRows().GetItemCount();
            shown = FileList().RowsWindow().GetRowCount();
        }
    });
    CompareTree(tree, true);
    // The folder rows and files of a and b were in before c's were.
    ASSERT_EQ(listed, 4) << "the slow pair was not reached, or was over too soon";
    EXPECT_EQ(shown, 4u) << "the list shows " << shown << " of the 4 rows of the finished pairs";
    EXPECT_EQ(ListRows().GetItemCount(), 4 + 1 + kSlowFiles);
    EXPECT_EQ(FileList().RowsWindow().GetRowCount(), static_cast<std::size_t>(4 + 1 + kSlowFiles));
}

TEST(CompareCommand, EveryRunRecordsTheThreeTextsInTheirHistories) {
    TestTree tree;
    WriteNestedTree(tree);
    const struct {
        std::string source;
        std::string target;
        std::string filter;
    } runs[] = {
        {tree.path("src"), tree.path("dst"), "f*"},
        // Lists nothing: the folders do not exist.
        {tree.path("missing-src"), tree.path("missing-dst"), "*.none"},
    };
    for (const auto& run : runs) {
        CompareFolders(run.source, run.target, false, run.filter);
        CHeaderView& view = MainView();
        const struct {
            CHistoryCombo* box;
            std::string_view key;
            const std::string& text;
        } boxes[] = {{view.SourceBox(), SettingsKeys::SourceHistory, run.source},
                     {view.TargetBox(), SettingsKeys::TargetHistory, run.target},
                     {view.FileTypesBox(), SettingsKeys::FileTypesHistory, run.filter}};
        for (const auto& box : boxes) {
            ASSERT_GT(box.box->GetCount(), 0u);
            EXPECT_EQ(box.box->GetString(0).utf8_string(), box.text);
            EXPECT_EQ(StoredHistoryTop(box.key), box.text);
        }
    }
    EXPECT_EQ(ListRows().GetItemCount(), 0);
}

// Closing the window in the middle of a run stops the run, then closes the window as any close does. A
// close that cannot be refused hides the window and waits for the run in the same way.
namespace {

void CloseDuringARun(bool force) {
    TestTree tree;
    WriteNestedTree(tree);
    bool closeWaited = false;
    int closes = 0;
    AtEveryPumpPoint close([&] {
        if (closes++ > 0)
            return;
        FileList().SetColumnWidth(4, 222);
        MainFrame().Close(force);
        closeWaited = wxTheApp->GetTopWindow() != nullptr && MainView().IsRunning() &&
                      MainView().FileList() != nullptr && MainFrame().IsShown() == !force;
    });
    CompareFolders(tree.path("src"), tree.path("dst"), true, "g* f*");
    EXPECT_TRUE(closeWaited) << "the window must wait for the run to unwind";
    ASSERT_TRUE(RunEventsUntil([] { return wxTheApp->GetTopWindow() == nullptr; })) << "the window stayed";

    EXPECT_EQ(CRegistryKey(SettingsKeys::ColumnWidths).ReadDword(ColumnWidthValueName(4)), 222u);
    EXPECT_EQ(StoredHistoryTop(SettingsKeys::SourceHistory), tree.path("src"));
    EXPECT_EQ(StoredHistoryTop(SettingsKeys::FileTypesHistory), "g* f*");
    EXPECT_EQ(ReadSetting(BarStateSettings::StatusBarVisible), 1u) << "the bars were not saved";
}

} // namespace

TEST(CompareClosing, ClosingDuringARunStopsItAndSavesTheSettings) {
    if (!RunsAlone())
        GTEST_SKIP() << "closes the program (ctest runs it alone)";
    CloseDuringARun(false);
}

TEST(CompareClosing, AForcedCloseDuringARunWaitsForTheRunToo) {
    if (!RunsAlone())
        GTEST_SKIP() << "closes the program (ctest runs it alone)";
    CloseDuringARun(true);
}
