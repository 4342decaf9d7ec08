// Synchronize Folders over many small folders: one progress window for the whole command, whichever of
// its requests runs, and Cancel in it ends the command.

#include "core/shell/command_ids.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "ui/fileops/file_operation_dialogs.h"
#include "ui/fileops/file_operation_progress_wnd.h"
#include "ui/shell/window_file_operation_runner.h"
#include "ui/view/confirm_synchronize_dialog.h"

#include <gtest/gtest.h>
#include <thread>
#include <wx/button.h>
#include <wx/weakref.h>

namespace {

constexpr int kFolders = 120;
constexpr int kFilesPerFolder = 3;

// The main window's runner with a pause before each request, as a slow disk would make it: every request
// is over in far less than the half second before a progress window shows, the command is not. It notes
// the progress window each request ran under.
class SlowWindowRunner : public FileOperationRunner {
public:
    explicit SlowWindowRunner(int cancelAfter = -1)
        : m_own(&MainFrame(), nullptr), m_nCancelAfter(cancelAfter) {
        MainFrame().SetFileOperationRunner(this);
    }
    ~SlowWindowRunner() override { MainFrame().SetFileOperationRunner(nullptr); }

    void BeginCommand(int operation, const FileOperationTotals& totals) override {
        ++commands;
        this->totals = totals;
        m_own.BeginCommand(operation, totals);
    }
    FileOperationResult Run(const FileOperationRequest& request) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        const FileOperationResult result = m_own.Run(request);
        ++requests;
        CFileOperationProgressWnd* window = m_own.CommandDialogs()->ProgressWindow();
        if (window && !first) {
            first = window;
            firstSeenAt = requests;
        }
        if (first && window != first.get())
            ++otherWindows;
        if (window) {
            lastCount = window->CountText();
            if (requests == m_nCancelAfter) {
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                window->CancelButton()->ProcessWindowEvent(click);
            }
        }
        return result;
    }
    bool CommandCancelled() const override { return m_own.CommandCancelled(); }
    void EndCommand() override { m_own.EndCommand(); }

    int commands = 0;
    int requests = 0;
    int firstSeenAt = 0;
    int otherWindows = 0;
    FileOperationTotals totals;
    wxWeakRef<CFileOperationProgressWnd> first;
    wxString lastCount;

private:
    WindowFileOperationRunner m_own;
    int m_nCancelAfter;
};

void MakeManySmallFolders(TestTree& tree) {
    for (int folder = 0; folder < kFolders; ++folder)
        for (int file = 0; file < kFilesPerFolder; ++file)
            tree.file("src/d" + std::to_string(1000 + folder) + "/f" + std::to_string(file), 1600000000, 0,
                      "12345");
    tree.folder("dst");
}

} // namespace

TEST(CommandProgress, ASyncOfManySmallFoldersHasOneProgressWindowWithTheCommandsTotals) {
    TestTree tree;
    MakeManySmallFolders(tree);
    StoreConfirm(0, 1, 0, 0);
    CompareTree(tree, true);
    SlowWindowRunner runner;
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE),
                  Answer<CConfirmSynchronizeDlg>([](CConfirmSynchronizeDlg&) { return wxID_OK; }));

    EXPECT_EQ(runner.commands, 1);
    EXPECT_EQ(runner.requests, kFolders);
    EXPECT_EQ(runner.totals.files, std::uint64_t(kFolders * kFilesPerFolder));
    EXPECT_EQ(runner.totals.bytes, std::uint64_t(kFolders * kFilesPerFolder * 5));
    EXPECT_GT(runner.firstSeenAt, 0) << "no progress window came up";
    EXPECT_LT(runner.firstSeenAt, kFolders);
    EXPECT_EQ(runner.otherWindows, 0) << "a request had a progress window of its own";
    // Of the command's files, not of one request's.
    EXPECT_TRUE(runner.lastCount.EndsWith(wxString::Format(" of %d files", kFolders * kFilesPerFolder)))
        << runner.lastCount;
    EXPECT_TRUE(RunEventsUntil([&] { return !runner.first; })) << "the progress window outlived the command";
    EXPECT_EQ(std::filesystem::exists(tree.path("dst/d1119/f2")), true);
}

TEST(CommandProgress, CancelStartsNoneOfTheRestAndTellsWhatWasNotDoneOnce) {
    TestTree tree;
    MakeManySmallFolders(tree);
    StoreConfirm(0, 1, 0, 0);
    CompareTree(tree, true);
    SlowWindowRunner runner(100);
    std::vector<std::string> messages;
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE),
                  Answer<CConfirmSynchronizeDlg>([](CConfirmSynchronizeDlg&) { return wxID_OK; }),
                  MessageSeen(messages));

    ASSERT_GT(runner.firstSeenAt, 0) << "no progress window came up";
    ASSERT_LT(runner.firstSeenAt, 100);
    // Cancel was pressed as the hundredth request ended.
    EXPECT_EQ(runner.requests, 100);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Quendril|File operation aborted!\n\n300 files copied\n60 skipped\n"
                            "0 kept because the destination was newer\n0 failed|ok-exclamation"}));
    EXPECT_TRUE(std::filesystem::exists(tree.path("dst/d1099/f2")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("dst/d1100")));
}
