// SIGTERM raised to the running program: the window closes as its close box does and saves its settings,
// at rest, with a dialog open, and in the middle of a copy, which stops as Cancel does.

#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "core/settings/window_placement_rules.h"
#include "core/shell/command_ids.h"
#include "tests/support/signal_test_support.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "ui/shell/about_dialog.h"
#include "ui/shell/main_frame.h"
#include "ui/view/confirm_synchronize_dialog.h"

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <wx/app.h>
#include <wx/modalhook.h>

namespace {

constexpr std::time_t kOld = 1600000000;

// A placement and a column width that differ from the first-start ones, for the close to save.
void MoveWindowAndWidenAColumn() {
    WriteStoredPlacement(SettingsKeys::Window, {});
    const wxRect placed(60, 70, 900, 650);
    MainFrame().SetSize(placed);
    ASSERT_TRUE(RunEventsUntil([&] { return MainFrame().GetRect() == placed; }));
    FileList().SetColumnWidth(4, 222);
}

bool WindowGone() {
    return wxTheApp->GetTopWindow() == nullptr;
}

// The close stores the window's normal outer rectangle: under a window manager, the frame's decorations
// and the place the manager gave it are part of it, so only its size is known to be at least the one set.
void ExpectSettingsSaved() {
    const StoredPlacement stored = ReadStoredPlacement(SettingsKeys::Window);
    EXPECT_GE(stored.normal.right - stored.normal.left, 900);
    EXPECT_GE(stored.normal.bottom - stored.normal.top, 650);
    EXPECT_EQ(stored.show, SHOW_NORMAL);
    EXPECT_EQ(CRegistryKey(SettingsKeys::ColumnWidths).ReadDword(ColumnWidthValueName(4)), 222u);
}

// Notes whether an About box was shown, and lets it show.
class AboutSeen : public wxModalDialogHook {
public:
    bool m_bSeen = false;

protected:
    int Enter(wxDialog* dialog) override {
        m_bSeen = m_bSeen || wxDynamicCast(dialog, CAboutDlg) != nullptr;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

} // namespace

TEST(TerminationSignal, AtRestTheWindowClosesAndSavesItsSettings) {
    if (!RunsAlone())
        GTEST_SKIP() << "ends the program (ctest runs it alone)";
    MoveWindowAndWidenAColumn();
    ::kill(::getpid(), SIGTERM);
    ASSERT_TRUE(RunEventsUntil(WindowGone)) << "the window stayed";
    ExpectSettingsSaved();
}

TEST(TerminationSignal, WithADialogOpenTheDialogEndsAndTheWindowCloses) {
    if (!RunsAlone())
        GTEST_SKIP() << "ends the program (ctest runs it alone)";
    MoveWindowAndWidenAColumn();
    AboutSeen about;
    about.Register();
    // The About box is shown by a command from the event loop, as a click would; the signal comes while
    // its loop runs.
    std::thread signaller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ::kill(::getpid(), SIGTERM);
    });
    MainFrame().CallAfter([] { SendCommand(ID_APP_ABOUT); });
    const bool closed = RunEventsUntil(WindowGone, std::chrono::seconds(10));
    signaller.join();
    about.Unregister();
    EXPECT_TRUE(about.m_bSeen);
    ASSERT_TRUE(closed) << "the window stayed";
    ExpectSettingsSaved();
}

TEST(TerminationSignal, DuringACopyTheRequestStopsAsCancelDoesAndTheWindowCloses) {
    if (!RunsAlone())
        GTEST_SKIP() << "ends the program (ctest runs it alone)";
    TestTree tree;
    tree.folder("src");
    ASSERT_TRUE(WriteBigFile(tree.path("src/big"), kBigFileSize));
    tree.file("dst/big", kOld, 0, "old");
    StoreConfirm(0, 1, 0, 0);
    CompareTree(tree);
    ASSERT_GE(FindRow("big", "big"), 0);
    MoveWindowAndWidenAColumn();

    std::atomic<bool> midFile{false};
    std::thread signaller([&] {
        midFile = PollUntil([&] { return HasCopyTemporary(tree.path("dst")); });
        ::kill(::getpid(), SIGTERM);
    });
    // No message follows the stopped request: an unexpected dialog would fail the test.
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE),
                  Answer<CConfirmSynchronizeDlg>([](CConfirmSynchronizeDlg&) { return wxID_OK; }));
    signaller.join();
    ASSERT_TRUE(midFile) << "no temporary appeared";
    ASSERT_TRUE(RunEventsUntil(WindowGone)) << "the window stayed";
    EXPECT_EQ(Names(tree.path("dst")), std::vector<std::string>{"big"});
    EXPECT_EQ(ReadFile(tree.path("dst/big")), "old");
    EXPECT_EQ(StatOf(tree.path("dst/big")).st_mtim.tv_sec, kOld);
    EXPECT_EQ(Names(TrashFolder() + "/files"), std::vector<std::string>{});
    ExpectSettingsSaved();
}
