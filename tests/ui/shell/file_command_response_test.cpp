// The window during a copy: it answers its events within a few milliseconds, the progress window's Cancel
// works also while a question is open, and the main window's close box asks whether to cancel.

#include "core/fileops/copy_request.h"
#include "core/shell/command_ids.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "ui/common/question_dialog.h"
#include "ui/fileops/file_operation_dialogs.h"
#include "ui/fileops/file_operation_progress_wnd.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/window_file_operation_runner.h"
#include "ui/view/confirm_synchronize_dialog.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <thread>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/modalhook.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uint32_t kQuiet = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

// Each copy takes its name a little later, as on a slow disk, while the object lives.
class SlowCommits {
public:
    SlowCommits() {
        SetReplaceStepHook([] { std::this_thread::sleep_for(300us); });
    }
    ~SlowCommits() { SetReplaceStepHook(nullptr); }
};

// Posts an event to the main window from a thread of its own, one after the other, and times how long
// each waits before the window handles it.
class RoundTrips {
public:
    RoundTrips()
        : m_thread([this] {
              while (!m_stop) {
                  auto handled = std::make_shared<std::atomic<bool>>(false);
                  const Clock::time_point posted = Clock::now();
                  m_posted = posted.time_since_epoch() / 1us;
                  m_outstanding = true;
                  MainFrame().CallAfter([handled] { *handled = true; });
                  while (!*handled && !m_stop)
                      std::this_thread::sleep_for(200us);
                  if (!*handled)
                      return;
                  m_outstanding = false;
                  m_longest = std::max<long>(m_longest, (Clock::now() - posted) / 1us);
                  std::this_thread::sleep_for(2ms);
              }
          }) {}
    ~RoundTrips() { Stop(); }
    // The longest wait so far, the wait of an event not yet handled included.
    std::chrono::microseconds Stop() {
        const long now = Clock::now().time_since_epoch() / 1us;
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        long longest = m_longest;
        if (m_outstanding)
            longest = std::max(longest, now - m_posted.load());
        // The event of the last round may still be queued: it finds its flag alive.
        RunEventsFor(10ms);
        return std::chrono::microseconds(longest);
    }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<long> m_longest = 0;
    std::atomic<long> m_posted = 0;
    std::atomic<bool> m_outstanding = false;
    std::thread m_thread;
};

void WriteBigFile(const std::string& path, int megabytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::string chunk(1 << 20, 'q');
    for (int i = 0; i < megabytes; ++i) {
        chunk[i % chunk.size()] = static_cast<char>('a' + i % 26);
        std::fwrite(chunk.data(), 1, chunk.size(), file);
    }
    std::fclose(file);
}

// Many small files in a few folders, copied from src to dst.
std::vector<FileOperationItem> SmallFiles(TestTree& tree, int count, const std::string& folder = "d") {
    std::vector<FileOperationItem> items;
    for (int i = 0; i < count; ++i) {
        const std::string name = folder + "/f" + std::to_string(10000 + i);
        tree.file("src/" + name, 1600000000, 0, "12345");
        items.push_back({tree.path("src/" + name), tree.path("dst/" + name)});
    }
    tree.folder("dst/" + folder);
    return items;
}

FileOperationRequest Copy(std::vector<FileOperationItem> items, const TestTree& tree, std::uint32_t flags) {
    FileOperationRequest request{FO_COPY, std::move(items), tree.path("dst/d"), flags};
    request.comparedFolder = tree.path("dst");
    request.sourceComparedFolder = tree.path("src");
    return request;
}

// Every file of the folder is whole ("12345") and none is a hidden temporary; returns how many there are.
int WholeFiles(const std::string& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.front(), '.') << "a temporary is left: " << name;
        EXPECT_EQ(std::filesystem::file_size(entry.path()), 5u) << name;
        ++count;
    }
    return count;
}

CFileOperationProgressWnd* ProgressWindow() {
    return ShownWindow<CFileOperationProgressWnd>();
}

void ClickCancel(CFileOperationProgressWnd& window) {
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(window.CancelButton());
    window.CancelButton()->ProcessWindowEvent(click);
}

} // namespace

TEST(FileCommandResponse, TheWindowAnswersWithin50MsWhileOneLargeFileOrManySmallOnesAreCopied) {
    auto bigFile = [](int megabytes) {
        return [megabytes](TestTree& tree) {
            tree.folder("src/d");
            tree.folder("dst/d");
            WriteBigFile(tree.path("src/d/big"), megabytes);
            return std::vector<FileOperationItem>{{tree.path("src/d/big"), tree.path("dst/d/big")}};
        };
    };
    const struct {
        const char* what;
        std::function<std::vector<FileOperationItem>(TestTree&)> items;
        // A copy over sooner than this shows too little; on a fast disk the case is run once more with
        // the larger workload.
        std::function<std::vector<FileOperationItem>(TestTree&)> larger;
    } cases[] = {
        {"one large file", bigFile(768), bigFile(1536)},
        {"many small files", [](TestTree& tree) { return SmallFiles(tree, 4000); }, {}},
    };
    for (const auto& c : cases) {
        SlowCommits slow;
        TestTree tree;
        FileOperationResult result;
        Clock::duration took;
        std::chrono::microseconds longest;
        // Times the events only while the window copies, not while the test writes the files.
        auto copy = [&](const std::vector<FileOperationItem>& items) {
            const FileOperationRequest request = Copy(items, tree, kQuiet);
            RoundTrips trips;
            const Clock::time_point started = Clock::now();
            result = MainFrame().FileOperations().Run(request);
            took = Clock::now() - started;
            longest = trips.Stop();
        };
        copy(c.items(tree));
        if (took <= 600ms && c.larger) {
            std::filesystem::remove_all(tree.path("src"));
            std::filesystem::remove_all(tree.path("dst"));
            copy(c.larger(tree));
        }
        EXPECT_FALSE(result.aborted) << c.what;
        EXPECT_GT(took, 600ms) << c.what << ": too quick to show anything";
        std::printf("%s: copied in %.2f s, the longest wait of an event %.1f ms\n", c.what,
                    std::chrono::duration<double>(took).count(), longest.count() / 1000.0);
        EXPECT_LT(longest, 50ms) << c.what << ": an event waited " << longest.count() / 1000
                                 << " ms (copy took "
                                 << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                                 << " ms)";
    }
}

TEST(FileCommandResponse, CancelDuringACopyEndsItAtOnceWithEveryFileWholeOrAbsent) {
    SlowCommits slow;
    TestTree tree;
    const FileOperationRequest request = Copy(SmallFiles(tree, 4000), tree, kQuiet);
    WindowFileOperationRunner& runner =
        dynamic_cast<WindowFileOperationRunner&>(MainFrame().FileOperations());
    Clock::time_point cancelled;
    CheckFromTheLoop([&] {
        CFileOperationProgressWnd* window = ProgressWindow();
        if (!window)
            return false;
        cancelled = Clock::now();
        ClickCancel(*window);
        return true;
    });
    runner.BeginCommand(FO_COPY, {4000, 4000 * 5});
    const FileOperationResult result = runner.Run(request);
    const auto ended = Clock::now();
    const bool commandCancelled = runner.CommandCancelled();
    runner.EndCommand();

    EXPECT_TRUE(result.aborted);
    EXPECT_TRUE(commandCancelled);
    // What is left after Cancel is the group flush already under way, which cannot be broken off, and
    // the flush of the folders renamed into; on a disk busy with other writers that takes over a second.
    EXPECT_LT(ended - cancelled, 3s);
    EXPECT_LT(WholeFiles(tree.path("dst/d")), 4000);
}

TEST(FileCommandResponse, TheProgressWindowsCancelAnswersAnOpenQuestionAndEndsTheCommand) {
    SlowCommits slow;
    TestTree tree;
    // A first request long enough to bring up the progress window, then one that asks to replace a file.
    const FileOperationRequest first = Copy(SmallFiles(tree, 2000), tree, kQuiet);
    tree.file("src/e/new", 1700000000, 0, "12345");
    tree.file("dst/e/new", 1600000000, 0, "old");
    tree.file("src/e/after", 1700000000, 0, "12345");
    FileOperationRequest second{FO_COPY,
                                {{tree.path("src/e/new"), tree.path("dst/e/new")},
                                 {tree.path("src/e/after"), tree.path("dst/e/after")}},
                                tree.path("dst/e"),
                                FOF_ALLOWUNDO};
    WindowFileOperationRunner& runner =
        dynamic_cast<WindowFileOperationRunner&>(MainFrame().FileOperations());
    bool answerable = false;
    bool answeredByCancel = false;
    wxString fileShown;
    CheckFromTheLoop([&] {
        CQuestionDlg* question = ShownWindow<CQuestionDlg>();
        CFileOperationProgressWnd* window = ProgressWindow();
        if (!question || !question->IsModal())
            return false;
        if (!window) {
            question->EndModal(wxID_CANCEL);
            return true;
        }
        fileShown = window->FileText();
        answerable = window->IsEnabled() && window->CancelButton()->IsEnabled();
        ClickCancel(*window);
        answeredByCancel = !question->IsModal();
        if (question->IsModal())
            question->EndModal(wxID_CANCEL);
        return true;
    });
    runner.BeginCommand(FO_COPY, {2002, 2002 * 5});
    EXPECT_FALSE(runner.Run(first).aborted);
    ASSERT_TRUE(ProgressWindow()) << "the first request was too quick";
    const FileOperationResult result = runner.Run(second);
    const bool commandCancelled = runner.CommandCancelled();
    runner.EndCommand();

    EXPECT_TRUE(answerable) << "the progress window takes no input while the question is open";
    EXPECT_TRUE(answeredByCancel) << "Cancel left the question open";
    EXPECT_TRUE(commandCancelled);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(fileShown, "new\nin " + wxString::FromUTF8(tree.path("dst/e")));
    std::ifstream kept(tree.path("dst/e/new"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
    EXPECT_FALSE(std::filesystem::exists(tree.path("dst/e/after")));
}

namespace {

// The window manager's close box on the main window: the event it sends, through the toolkit.
void PressCloseBox() {
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(MainFrame().GetHandle())));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// A Synchronize of many small files with the close box pressed once the progress window is up, the
// question it brings answered with answer; the question's text goes to asked.
void CloseDuringSynchronize(TestTree& tree, int answer, wxString& asked) {
    SlowCommits slow;
    for (int folder = 0; folder < 4; ++folder)
        SmallFiles(tree, 1000, "d" + std::to_string(folder));
    StoreConfirm(0, 1, 0, 0);
    CompareTree(tree, true);
    CheckFromTheLoop([] {
        if (!ProgressWindow())
            return false;
        PressCloseBox();
        return true;
    });
    // Confirm Synchronize is answered OK, the close question with answer, and any later message (what
    // the cancelled command did not do) OK.
    struct Modals : wxModalDialogHook {
        int answer;
        wxString& asked;
        Modals(int answer, wxString& asked) : answer(answer), asked(asked) { Register(); }
        ~Modals() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            auto* question = dynamic_cast<CQuestionDlg*>(dialog);
            if (!question)
                return dynamic_cast<CConfirmSynchronizeDlg*>(dialog) ? wxID_OK : wxID_CANCEL;
            if (!asked.empty())
                return wxID_OK;
            asked = question->Message();
            return answer;
        }
        void Exit(wxDialog*) override {}
    } modals(answer, asked);
    SendCommand(ID_SYNCHRONIZE);
}

} // namespace

TEST(FileCommandResponse, TheCloseBoxDuringACommandAsksAndNoLetsItFinish) {
    TestTree tree;
    wxString asked;
    CloseDuringSynchronize(tree, wxID_NO, asked);
    EXPECT_EQ(asked, "Files are being copied. Cancel and close the window?");
    EXPECT_TRUE(MainFrame().IsShown());
    for (int folder = 0; folder < 4; ++folder)
        EXPECT_EQ(WholeFiles(tree.path("dst/d" + std::to_string(folder))), 1000);
}

TEST(FileCommandResponse, TheCloseBoxDuringACommandAsksAndYesCancelsItThenCloses) {
    if (!RunsAlone())
        GTEST_SKIP() << "closes the program (ctest runs it alone)";
    TestTree tree;
    wxString asked;
    CloseDuringSynchronize(tree, wxID_YES, asked);
    EXPECT_EQ(asked, "Files are being copied. Cancel and close the window?");
    ASSERT_TRUE(RunEventsUntil([] { return wxTheApp->GetTopWindow() == nullptr; })) << "the window stayed";
    int copied = 0;
    for (int folder = 0; folder < 4; ++folder)
        if (std::filesystem::exists(tree.path("dst/d" + std::to_string(folder))))
            copied += WholeFiles(tree.path("dst/d" + std::to_string(folder)));
    EXPECT_LT(copied, 4000);
}
