#include "core/fileops/copy_request.h"
#include "tests/support/test_tree.h"
#include "tests/ui/accessibility/atspi_reader.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/fileops/file_operation_progress_wnd.h"
#include "ui/shell/main_frame.h"

#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

// While files are copied, a screen reader finds the progress window as a dialog named for what it does,
// its progress as a progress bar with a value, and Cancel as a button that takes the keyboard.
TEST(AccessibleProgress, TheProgressWindowIsADialogWithAProgressBarAndCancelWhileFilesCopy) {
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    reader.Ask("events");
    SetReplaceStepHook([] { std::this_thread::sleep_for(4ms); });
    TestTree tree;
    FileOperationRequest request{
        FO_COPY, {}, tree.path("dst"), FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR};
    for (int i = 0; i < 400; ++i) {
        const std::string name = "f" + std::to_string(i);
        tree.file("src/" + name, 1600000000, 0, "12345");
        request.items.push_back({tree.path("src/" + name), tree.path("dst/" + name)});
    }
    tree.folder("dst");
    std::vector<std::string> lines, events;
    CheckFromTheLoop([&] {
        CFileOperationProgressWnd* window = ShownWindow<CFileOperationProgressWnd>();
        if (!window)
            return false;
        RunEventsFor(100ms);
        lines = reader.Ask("tree");
        events = reader.Ask("events");
        return true;
    });
    MainFrame().FileOperations().Run(request);
    SetReplaceStepHook(nullptr);

    const std::string dialog = FindLine(lines, "dialog | Copying files | ");
    ASSERT_FALSE(dialog.empty()) << "no progress dialog on the bus";
    const std::string bar = FindLine(lines, "progress bar | Copying | ");
    ASSERT_FALSE(bar.empty()) << "no progress bar";
    EXPECT_NE(Fields(bar)[3].find("Value"), std::string::npos) << bar;
    const std::string cancel = FindLine(lines, "push button | Cancel | ");
    ASSERT_FALSE(cancel.empty());
    EXPECT_NE(("," + Fields(cancel)[2] + ",").find(",focusable,"), std::string::npos) << cancel;
    EXPECT_NE(("," + Fields(cancel)[2] + ",").find(",enabled,"), std::string::npos) << cancel;
    // The dialog became the active window as it opened, which a screen reader announces, and the keyboard
    // went to Cancel.
    EXPECT_FALSE(FindLine(events, "window:activate | 0 | 0 | dialog | Copying files").empty());
    EXPECT_FALSE(FindLine(events, "object:state-changed:focused | 1 | 0 | push button | Cancel").empty());
}
