#include "tests/ui/support/dialog_layout_checks.h"
#include "tests/ui/support/gui_test_support.h"
#include "tests/ui/support/modal_answer.h"
#include "ui/common/question_dialog.h"
#include "ui/remote/askpass_dialogs.h"
#include "ui/remote/secret_dialog.h"
#include "ui/shell/main_frame.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <wx/testing.h>
#include <wx/textctrl.h>

namespace {

using namespace std::chrono_literals;

const std::string kHostKeyPrompt =
    "The authenticity of host '[127.0.0.1]:2222 ([127.0.0.1]:2222)' can't be established.\n"
    "ED25519 key fingerprint is SHA256:3bW9v0Jd9ZkQ1hX2m7yqTnE4dO1aVxq9cQy0l8m5uHk.\n"
    "This key is not known by any other names.\n"
    "Are you sure you want to continue connecting (yes/no/[fingerprint])? ";

TEST(AskpassDialogs, UnknownHostKeyShowsTheFingerprintAndDefaultsToNo) {
    for (const int choice : {wxID_YES, wxID_NO}) {
        bool trusted = choice != wxID_YES;
        wxTEST_DIALOG(trusted = AskHostKeyTrust(&MainFrame(), kHostKeyPrompt),
                      Answer<CQuestionDlg>([&](CQuestionDlg& d) {
                          EXPECT_NE(d.Message().Find("SHA256:3bW9v0Jd9ZkQ1hX2m7yqTnE4dO1aVxq9cQy0l8m5uHk"),
                                    wxNOT_FOUND);
                          EXPECT_EQ(d.Message().Find("yes/no"), wxNOT_FOUND) << "asks to type an answer";
                          EXPECT_EQ(d.DefaultId(), wxID_NO);
                          EXPECT_EQ(d.Buttons().size(), 2u);
                          ExpectControlsWholeAndApart(d);
                          return choice;
                      }));
        EXPECT_EQ(trusted, choice == wxID_YES);
    }
}

TEST(AskpassDialogs, SecretFieldHidesItsTextAndHandsItOverOnlyOnOk) {
    const std::string prompt = "Enter passphrase for key '/home/alice/.ssh/id_ed25519': ";
    for (const int choice : {wxID_OK, wxID_CANCEL}) {
        SecretText answer;
        bool given = choice != wxID_OK;
        wxTEST_DIALOG(given = AskSecretText(&MainFrame(), prompt, answer),
                      Answer<SecretDialog>([&](SecretDialog& d) {
                          EXPECT_TRUE(d.Field().HasFlag(wxTE_PASSWORD));
                          d.Field().ChangeValue(wxString::FromUTF8("s\xC3\xA9same"));
                          ExpectControlsWholeAndApart(d);
                          return choice;
                      }));
        EXPECT_EQ(given, choice == wxID_OK);
        EXPECT_EQ(answer.Text(), given ? "s\xC3\xA9same" : "");
    }
}

TEST(AskpassDialogs, QuestionFromTheServersThreadIsShownOnTheWindowsThread) {
    AskpassDialogs dialogs;
    std::atomic<bool> done{false};
    bool trusted = false;
    bool shownOnWindowThread = false;
    wxTEST_DIALOG(
        {
            std::thread asker([&] {
                trusted = dialogs.ConfirmHostKey(kHostKeyPrompt);
                done = true;
            });
            RunEventsUntil([&] { return done.load(); }, 20s);
            asker.join();
        },
        Answer<CQuestionDlg>([&](CQuestionDlg&) {
            shownOnWindowThread = wxThread::IsMain();
            return wxID_YES;
        }));
    EXPECT_TRUE(done);
    EXPECT_TRUE(trusted);
    EXPECT_TRUE(shownOnWindowThread);
}

} // namespace
