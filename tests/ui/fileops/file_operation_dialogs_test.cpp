#include "core/shell/command_ids.h"
#include "core/system/date_text.h"
#include "core/system/file_time.h"
#include "tests/support/test_tree.h"
#include "tests/ui/support/dialog_layout_checks.h"
#include "tests/ui/support/file_command_fixture.h"
#include "tests/ui/support/gui_test_support.h"
#include "tests/ui/support/modal_answer.h"
#include "ui/common/question_dialog.h"
#include "ui/fileops/file_operation_dialogs.h"
#include "ui/fileops/file_operation_progress_wnd.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/window_file_operation_runner.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

namespace {

using namespace std::chrono_literals;

// A prompt asked of the face, its answer as a number (the enum's value, or the boolean).
using Prompt = std::function<int(FileOperationDialogs&)>;

const FileStamp kOlder{{1700000000, 0}, 1536};
const FileStamp kNewer{{1700003600, 0}, 10};

const Prompt kReplace = [](FileOperationDialogs& d) {
    return int(d.ConfirmReplace("/data/dst/report\xff.txt", kOlder, kNewer));
};
const Prompt kNewFolder = [](FileOperationDialogs& d) {
    return int(d.ConfirmNewFolder("/data/dst/new sub"));
};
const Prompt kPermanentDelete = [](FileOperationDialogs& d) {
    return int(d.ConfirmPermanent("/mnt/usb/old.txt", false));
};
const Prompt kPermanentReplace = [](FileOperationDialogs& d) {
    return int(d.ConfirmPermanent("/mnt/usb/old.txt", true));
};
const Prompt kWithoutFlush = [](FileOperationDialogs& d) {
    return int(d.ConfirmWithoutFlush("sftp://nas/srv/backup"));
};
const Prompt kTrash = [](FileOperationDialogs& d) { return int(d.ConfirmDelete(3, false)); };
const Prompt kDeleteForGood = [](FileOperationDialogs& d) { return int(d.ConfirmDelete(1, true)); };
const Prompt kReplaceReadOnly = [](FileOperationDialogs& d) {
    FileStamp readOnly = kOlder;
    readOnly.readOnly = true;
    return int(d.ConfirmReplace("/data/dst/kept.txt", readOnly, kNewer));
};
const Prompt kError = [](FileOperationDialogs& d) {
    return int(d.ReportError("/data/dst/locked.txt", "Permission denied", 0));
};
const Prompt kFullDisk = [](FileOperationDialogs& d) {
    return int(d.ReportError("/mnt/usb/big.iso", "No space left on device", ENOSPC));
};
const Prompt kKeptNewer = [](FileOperationDialogs& d) {
    d.ReportNewerDestination("/data/dst/changed.txt", kNewer, kOlder);
    return 0;
};

constexpr int Yes = int(ConfirmAnswer::Yes), YesToAll = int(ConfirmAnswer::YesToAll),
              No = int(ConfirmAnswer::No), NoToAll = int(ConfirmAnswer::NoToAll),
              Cancel = int(ConfirmAnswer::Cancel);
constexpr int Retry = int(ErrorAnswer::Retry), Skip = int(ErrorAnswer::Skip),
              SkipAll = int(ErrorAnswer::SkipAll), Stop = int(ErrorAnswer::Cancel);

// What a question looked like when it was asked.
struct Asked {
    wxString message;
    std::vector<int> buttons;
    int defaultId = wxID_NONE;
    int escapeId = wxID_NONE;
    wxString title;
    std::vector<QuestionDetail> details;
};

Asked AskAndAnswer(const Prompt& prompt, int button, int& answer) {
    Asked asked;
    FileOperationDialogs dialogs(&MainFrame());
    wxTEST_DIALOG(answer = prompt(dialogs), Answer<CQuestionDlg>([&](CQuestionDlg& dialog) {
                      ExpectControlsWholeAndApart(dialog);
                      asked.message = dialog.Message();
                      asked.defaultId = dialog.DefaultId();
                      asked.escapeId = dialog.GetEscapeId();
                      asked.title = dialog.GetTitle();
                      asked.details = dialog.Details();
                      for (wxWindow* child : dialog.GetChildren())
                          if (wxDynamicCast(child, wxButton))
                              asked.buttons.push_back(child->GetId());
                      return button;
                  }));
    return asked;
}

const std::vector<int> kConfirmButtons{wxID_YES, wxID_YESTOALL, wxID_NO, wxID_CANCEL};
const std::vector<int> kReplaceButtons{wxID_YES, wxID_YESTOALL, wxID_NO, FileOperationDialogs::kNoToAllId,
                                       wxID_CANCEL};

} // namespace

TEST(FileOperationDialogs, EachButtonGivesItsAnswer) {
    const struct {
        const char* what;
        Prompt prompt;
        std::vector<int> buttons;
        std::vector<int> answers; // for each button in turn
        int defaultId;
        int escapeId;
        const char* names; // in the message
    } cases[] = {
        {"replace",
         kReplace,
         kReplaceButtons,
         {Yes, YesToAll, No, NoToAll, Cancel},
         wxID_NO,
         wxID_CANCEL,
         "/data/dst/report\u00ff.txt"},
        {"replace read-only",
         kReplaceReadOnly,
         kReplaceButtons,
         {Yes, YesToAll, No, NoToAll, Cancel},
         wxID_NO,
         wxID_CANCEL,
         "/data/dst/kept.txt\nwith the new copy?\n\nThe existing file is read-only."},
        {"new folder",
         kNewFolder,
         kConfirmButtons,
         {Yes, YesToAll, No, Cancel},
         wxID_YES,
         wxID_CANCEL,
         "/data/dst/new sub"},
        {"permanent delete",
         kPermanentDelete,
         kConfirmButtons,
         {Yes, YesToAll, No, Cancel},
         wxID_NO,
         wxID_CANCEL,
         "Delete it permanently?"},
        {"permanent replace",
         kPermanentReplace,
         kConfirmButtons,
         {Yes, YesToAll, No, Cancel},
         wxID_NO,
         wxID_CANCEL,
         "delete the old file permanently?"},
        {"without flush",
         kWithoutFlush,
         kConfirmButtons,
         {Yes, YesToAll, No, Cancel},
         wxID_NO,
         wxID_CANCEL,
         "sftp://nas/srv/backup\ncannot make the copies durable"},
        {"trash", kTrash, kConfirmButtons, {1, 1, 0, 0}, wxID_YES, wxID_CANCEL, "Move 3 items to the Trash?"},
        {"delete for good",
         kDeleteForGood,
         kConfirmButtons,
         {1, 1, 0, 0},
         wxID_NO,
         wxID_CANCEL,
         "Permanently delete 1 item?"},
        {"error",
         kError,
         {wxID_RETRY, wxID_IGNORE, wxID_CANCEL},
         {Retry, Skip, Stop},
         wxID_RETRY,
         wxID_CANCEL,
         "/data/dst/locked.txt\n\nPermission denied"},
        {"recurring error",
         kFullDisk,
         {wxID_RETRY, wxID_IGNORE, FileOperationDialogs::kSkipAllId, wxID_CANCEL},
         {Retry, Skip, SkipAll, Stop},
         wxID_RETRY,
         wxID_CANCEL,
         "No space left on device\n\nSkip All skips this file and every further one that meets the same "
         "problem, without asking again."},
        {"newer", kKeptNewer, {wxID_OK}, {0}, wxID_OK, wxID_OK, "changed after the comparison"},
    };
    for (const auto& c : cases) {
        for (std::size_t b = 0; b < c.buttons.size(); ++b) {
            int answer = -1;
            Asked asked = AskAndAnswer(c.prompt, c.buttons[b], answer);
            EXPECT_EQ(answer, c.answers[b]) << c.what << ", button " << c.buttons[b];
            EXPECT_EQ(asked.buttons, c.buttons) << c.what;
            EXPECT_EQ(asked.defaultId, c.defaultId) << c.what;
            EXPECT_EQ(asked.escapeId, c.escapeId) << c.what;
            EXPECT_EQ(asked.title, "Quendril") << c.what;
            EXPECT_TRUE(asked.message.Contains(wxString::FromUTF8(c.names)))
                << c.what << ": " << asked.message;
        }
    }
}

TEST(FileOperationDialogs, BothCopiesAreShownWithDateAndSize) {
    FileTimeConverter times;
    const wxString older = wxString::FromUTF8(FormatFileTime(times.ValueOf(kOlder.time), false));
    const wxString newer = wxString::FromUTF8(FormatFileTime(times.ValueOf(kNewer.time), false));
    for (const Prompt& prompt : {kReplace, kKeptNewer}) {
        int answer = -1;
        Asked asked = AskAndAnswer(prompt, wxID_OK, answer);
        ASSERT_EQ(asked.details.size(), 2u);
        EXPECT_FALSE(asked.message.Contains("read-only")) << "said of a file that can be written";
        const bool replace = asked.message.StartsWith("Replace");
        const QuestionDetail& existing = asked.details[0];
        const QuestionDetail& incoming = asked.details[1];
        EXPECT_EQ(existing.label, replace ? "Existing file:" : "Kept file:");
        EXPECT_EQ(existing.value,
                  (replace ? older : newer) + "    " + (replace ? "1.5 KB (1536 bytes)" : "10 B"));
        EXPECT_EQ(incoming.label, replace ? "New copy:" : "Not copied:");
        EXPECT_EQ(incoming.value,
                  (replace ? newer : older) + "    " + (replace ? "10 B" : "1.5 KB (1536 bytes)"));
    }
}

TEST(FileOperationDialogs, LostAttributesAreOneProgramMessageNamingTheFiles) {
    std::vector<std::string> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.push_back("/data/dst/f" + std::to_string(i));
    const struct {
        std::vector<std::string> destinations;
        std::string expected;
    } cases[] = {
        {{"/data/dst/caf\xc3\xa9 list.txt"},
         "Quendril|The destination's file system does not support extended attributes or access control "
         "lists, so this file was copied without them:\n\n/data/dst/caf\xc3\xa9 "
         "list.txt|ok-exclamation"},
        {twelve, "Quendril|The destination's file system does not support extended attributes or access "
                 "control lists, so these files were copied without them:\n\n/data/dst/f1\n"
                 "/data/dst/f2\n/data/dst/f3\n/data/dst/f4\n/data/dst/f5\n/data/dst/f6\n/data/dst/f7\n"
                 "/data/dst/f8\n/data/dst/f9\n/data/dst/f10\nand 2 more|ok-exclamation"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> seen;
        FileOperationDialogs dialogs(&MainFrame());
        wxTEST_DIALOG(dialogs.ReportLostAttributes(c.destinations, FileOperationPrompts::LostOn::FileSystem),
                      MessageSeen(seen));
        EXPECT_EQ(seen, std::vector<std::string>{c.expected});
    }
}

// A command of many requests tells what they copied without some attributes once, at its end, each place
// of loss in a message of its own naming every request's files.
TEST(FileOperationDialogs, WithinACommandTheLostAttributesOfEveryRequestAreToldOnceAtItsEnd) {
    using LostOn = FileOperationPrompts::LostOn;
    FileOperationDialogs dialogs(&MainFrame(), FO_COPY, {3, 3});
    dialogs.CollectLostAttributes();
    std::vector<std::string> seen;
    // Nothing is shown before the end: two messages in all, both at the end.
    wxTEST_DIALOG(
        {
            dialogs.ReportLostAttributes({"sftp://h/a/1"}, LostOn::Server);
            dialogs.ReportLostAttributes({"/d/x"}, LostOn::FileSystem);
            dialogs.ReportLostAttributes({"sftp://h/b/2"}, LostOn::Server);
            EXPECT_TRUE(seen.empty());
            dialogs.TellLostAttributes();
        },
        MessageSeen(seen), MessageSeen(seen));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("so this file was copied without them:\n\n/d/x|"), std::string::npos) << seen[0];
    EXPECT_NE(seen[1].find("so these files were copied without what the server cannot keep:\n\nsftp://h/a/1\n"
                           "sftp://h/b/2|"),
              std::string::npos)
        << seen[1];
    // Once told, a report comes at once again.
    seen.clear();
    wxTEST_DIALOG(dialogs.ReportLostAttributes({"/d/y"}, LostOn::FileSystem), MessageSeen(seen));
    EXPECT_EQ(seen.size(), 1u);
}

namespace {

CQuestionDlg* ShownQuestion() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = wxDynamicCast(window, CQuestionDlg);
            dialog && dialog->IsShownOnScreen() && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Asks the prompt with its dialog really shown, and closes the dialog with a key (or, for 0, with the close
// box). A dialog the key leaves open is ended with an identifier no button has.
int AnswerWithKey(const Prompt& prompt, int key) {
    bool closed = true;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(RunEventsUntil([] { return ShownQuestion() != nullptr; }));
        CQuestionDlg& dialog = *ShownQuestion();
        wxUIActionSimulator simulator;
        // Without a window manager the keyboard goes to the window under the pointer.
        simulator.MouseMove(dialog.GetScreenRect().GetTopLeft() + wxPoint(4, 4));
        RunEventsFor(50ms);
        if (key)
            simulator.Char(key);
        else
            dialog.Close();
        if (!RunEventsUntil([] { return ShownQuestion() == nullptr; }, 1000ms)) {
            closed = false;
            dialog.EndModal(wxID_NONE);
        }
    });
    FileOperationDialogs dialogs(&MainFrame());
    int answer = prompt(dialogs);
    EXPECT_TRUE(closed) << "the key left the dialog open";
    return answer;
}

} // namespace

TEST(FileOperationDialogKeys, EnterChoosesTheDefaultEscapeAndTheCloseBoxCancel) {
    const struct {
        const char* what;
        Prompt prompt;
        int enter, escape;
    } cases[] = {
        {"replace", kReplace, No, Cancel},
        {"new folder", kNewFolder, Yes, Cancel},
        {"permanent", kPermanentReplace, No, Cancel},
        {"trash", kTrash, 1, 0},
        {"delete for good", kDeleteForGood, 0, 0},
        {"error", kError, Retry, Stop},
        {"recurring error", kFullDisk, Retry, Stop},
        {"newer", kKeptNewer, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnswerWithKey(c.prompt, WXK_RETURN), c.enter) << c.what;
        EXPECT_EQ(AnswerWithKey(c.prompt, WXK_ESCAPE), c.escape) << c.what;
        EXPECT_EQ(AnswerWithKey(c.prompt, 0), c.escape) << c.what << ", close box";
    }
}

namespace {

FileOperationProgress Step(std::uint64_t file) {
    return {"/data/src/sub/file" + std::to_string(file) + ".bin", file, 5, file * 1024, 5 * 1024};
}

// Reports progress every 20 ms for the given time; false when a report was answered with false.
bool ReportFor(FileOperationDialogs& dialogs, std::chrono::milliseconds duration, std::uint64_t file = 1) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        if (!dialogs.Progress(Step(file)))
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

} // namespace

TEST(FileOperationDialogs, ProgressWindowComesUpAfterHalfASecondAndDisablesTheMainWindow) {
    wxWeakRef<CFileOperationProgressWnd> shown;
    {
        FileOperationDialogs dialogs(&MainFrame());
        EXPECT_TRUE(ReportFor(dialogs, 350ms));
        EXPECT_EQ(dialogs.ProgressWindow(), nullptr) << "shown for a quick request";
        EXPECT_TRUE(MainFrame().IsEnabled());

        EXPECT_TRUE(ReportFor(dialogs, 250ms, 2));
        shown = dialogs.ProgressWindow();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->IsShown());
        EXPECT_FALSE(MainFrame().IsEnabled()) << "the main window takes commands during the request";
        EXPECT_EQ(shown->FileText(), "file2.bin\nin /data/src/sub");
        EXPECT_EQ(shown->CountText(), "2 of 5 files");
        EXPECT_EQ(shown->BytesText(), "2.0 KB of 5.0 KB");
    }
    EXPECT_TRUE(MainFrame().IsEnabled());
    EXPECT_TRUE(RunEventsUntil([&] { return !shown; })) << "the progress window outlives the request";
}

TEST(FileOperationDialogs, TimeSpentAnsweringDoesNotBringUpTheProgressWindow) {
    FileOperationDialogs dialogs(&MainFrame());
    EXPECT_TRUE(dialogs.Progress(Step(0)));
    wxTEST_DIALOG(dialogs.ConfirmNewFolder("/data/dst/sub"), Answer<CQuestionDlg>([](CQuestionDlg&) {
                      std::this_thread::sleep_for(600ms);
                      return wxID_YES;
                  }));
    EXPECT_TRUE(ReportFor(dialogs, 100ms));
    EXPECT_EQ(dialogs.ProgressWindow(), nullptr);
}

TEST(FileOperationDialogs, CancelAndTheCloseBoxStopTheRequestAtTheNextReport) {
    const struct {
        const char* what;
        std::function<void(CFileOperationProgressWnd&)> cancel;
    } cases[] = {
        {"Cancel",
         [](CFileOperationProgressWnd& window) {
             wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
             click.SetEventObject(window.CancelButton());
             window.CancelButton()->ProcessWindowEvent(click);
         }},
        {"close box", [](CFileOperationProgressWnd& window) { window.Close(); }},
    };
    for (const auto& c : cases) {
        FileOperationDialogs dialogs(&MainFrame());
        EXPECT_TRUE(ReportFor(dialogs, 600ms));
        CFileOperationProgressWnd* window = dialogs.ProgressWindow();
        ASSERT_TRUE(window) << c.what;
        c.cancel(*window);
        EXPECT_FALSE(dialogs.Progress(Step(2))) << c.what;
        EXPECT_FALSE(dialogs.Progress(Step(2))) << c.what;
        EXPECT_TRUE(window->IsShown()) << c.what << ": the window goes before the request has stopped";
    }
}

// The time left goes by the time spent copying: neither a question's wait for its answer nor the time
// between two requests (a message of the command's) counts.
TEST(FileOperationDialogs, TheTimeLeftCountsOnlyTheTimeSpentCopying) {
    const FileOperationRequest request{FO_COPY, {{"/data/src/a", "/data/dst/a"}}, "/data/dst", FOF_ALLOWUNDO};
    FileOperationDialogs dialogs(&MainFrame(), FO_COPY, {2, 100});
    const auto report = [&](std::uint64_t bytesDone) {
        return dialogs.Progress({"/data/src/a", 0, 1, bytesDone, 50});
    };
    dialogs.BeginRequest(request);
    for (auto end = std::chrono::steady_clock::now() + 1200ms; std::chrono::steady_clock::now() < end;) {
        ASSERT_TRUE(report(0));
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(dialogs.ProgressWindow());
    // A question answered after 2 s, then a quarter of the command's bytes are done.
    wxTEST_DIALOG(dialogs.ConfirmReplace("/data/dst/a", {}, {}), Answer<CQuestionDlg>([](CQuestionDlg&) {
                      std::this_thread::sleep_for(2s);
                      return wxID_YES;
                  }));
    ASSERT_TRUE(report(25));
    EXPECT_EQ(dialogs.ProgressWindow()->RemainingText(), "About 4 seconds left");
    // The first request ends half way through the command, and the second starts 2 s later.
    ASSERT_TRUE(report(50));
    dialogs.EndRequest();
    std::this_thread::sleep_for(2s);
    dialogs.BeginRequest(request);
    std::this_thread::sleep_for(150ms);
    ASSERT_TRUE(report(0));
    EXPECT_EQ(dialogs.ProgressWindow()->RemainingText(), "About 1 second left");
}

namespace {

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(FileOperationDialogs, TheMainWindowsRunnerCopiesAsTheReplacePromptIsAnswered) {
    const struct {
        int button;
        const char* kept;
        bool aborted;
    } cases[] = {{wxID_YES, "new", false}, {wxID_NO, "old", true}, {wxID_CANCEL, "old", true}};
    for (const auto& c : cases) {
        TestTree tree;
        tree.file("src/a.txt", 1700003600, 0, "new");
        tree.file("dst/a.txt", 1700000000, 0, "old");
        FileOperationRequest request{
            FO_COPY, {{tree.path("src/a.txt"), tree.path("dst/a.txt")}}, tree.path("dst"), FOF_ALLOWUNDO};
        FileOperationResult result;
        wxString asked;
        wxTEST_DIALOG(result = MainFrame().FileOperations().Run(request),
                      Answer<CQuestionDlg>([&](CQuestionDlg& dialog) {
                          asked = dialog.Message();
                          return c.button;
                      }));
        EXPECT_TRUE(asked.Contains(wxString::FromUTF8(tree.path("dst/a.txt")))) << asked;
        EXPECT_EQ(Content(tree.path("dst/a.txt")), c.kept) << "button " << c.button;
        EXPECT_EQ(result.aborted, c.aborted) << "button " << c.button;
    }
}

TEST(FileOperationDialogs, TheViewSendsRequestsToTheMainWindowsRunnerOrTheOnePutInItsPlace) {
    struct Refusing : FileOperationRunner {
        FileOperationResult Run(const FileOperationRequest&) override { return {true}; }
    } refusing;
    FileOperationRunner& own = MainFrame().FileOperations();
    EXPECT_NE(dynamic_cast<WindowFileOperationRunner*>(&own), nullptr);
    EXPECT_EQ(&MainView().FileOperations(), &own);
    MainFrame().SetFileOperationRunner(&refusing);
    EXPECT_EQ(&MainView().FileOperations(), &refusing);
    MainFrame().SetFileOperationRunner(nullptr);
    EXPECT_EQ(&MainView().FileOperations(), &own);
}

namespace {

// Counts the commands of one identifier that reach the program's windows.
class CommandCounter : public wxEventFilter {
public:
    explicit CommandCounter(int id) : m_nId(id) { wxEvtHandler::AddFilter(this); }
    ~CommandCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU && event.GetId() == m_nId)
            ++count;
        return Event_Skip;
    }
    int count = 0;

private:
    int m_nId;
};

// Gives the keyboard focus to the file list, as a click there would.
void FocusFileList() {
    wxWindow* list = MainView().FileList();
    list->SetFocus();
    RunEventsUntil([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == list || focus->GetParent() == list);
    });
}

} // namespace

TEST(FileOperationDialogKeys, TheMainWindowTakesNoKeysWhileTheProgressWindowIsUpAndEscapeCancels) {
    CommandCounter saves(ID_FILE_SAVE);
    FocusFileList();
    {
        FileOperationDialogs dialogs(&MainFrame());
        ASSERT_TRUE(ReportFor(dialogs, 600ms));
        CFileOperationProgressWnd* window = dialogs.ProgressWindow();
        ASSERT_TRUE(window);
        PressKey('S', wxMOD_CONTROL);
        EXPECT_EQ(saves.count, 0) << "a key reached the main window during the request";

        wxUIActionSimulator simulator;
        simulator.MouseMove(window->GetScreenRect().GetTopLeft() + wxPoint(4, 4));
        RunEventsFor(50ms);
        simulator.Char(WXK_ESCAPE);
        RunEventsFor(150ms);
        EXPECT_FALSE(dialogs.Progress(Step(2))) << "Escape did not cancel";
    }
    PressKey('S', wxMOD_CONTROL);
    EXPECT_EQ(saves.count, 1) << "the keys do not go back to the main window after the request";
}

TEST(FileOperationDialogs, TheDeleteQuestionNamesTheFileOrTheFolderWithTheCount) {
    auto request = [](std::vector<std::string> paths) {
        FileOperationRequest r;
        r.operation = FO_DELETE;
        for (std::string& path : paths)
            r.items.push_back({std::move(path), {}});
        return r;
    };
    const struct {
        FileOperationRequest request;
        bool permanently;
        const char* message;
    } cases[] = {
        {request({"/home/u/src/a.txt"}), false, "Move the file\n/home/u/src/a.txt\nto the Trash?"},
        {request({"/home/u/src/a.txt", "/home/u/src/b", "/home/u/src/c"}), false,
         "Move the 3 files in\n/home/u/src\nto the Trash?"},
        {request({"/home/u/src/a.txt"}), true,
         "Permanently delete the file\n/home/u/src/a.txt?\nIt cannot be recovered."},
        {request({"/a", "/b"}), true, "Permanently delete the 2 files in\n/?\nThey cannot be recovered."},
        {request({"/x/a", "/y/b"}), false, "Move 2 items to the Trash?"},
    };
    for (const auto& c : cases) {
        FileOperationDialogs dialogs(&MainFrame(), FO_DELETE);
        dialogs.BeginRequest(c.request);
        wxString message;
        wxTEST_DIALOG(dialogs.ConfirmDelete(c.request.items.size(), c.permanently),
                      Answer<CQuestionDlg>([&](CQuestionDlg& dialog) {
                          message = dialog.Message();
                          return wxID_NO;
                      }));
        EXPECT_EQ(message, c.message);
    }
}
