#include "core/remote/program_transport.h"
#include "tests/support/fake_ssh.h"
#include "tests/support/odd_trees.h"
#include "tests/support/ssh_test_server.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/modal_answer.h"
#include "ui/common/question_dialog.h"
#include "ui/remote/secret_dialog.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

namespace {

// Counts the modal dialogs shown while it lives and cancels each.
struct DialogsShown : wxModalDialogHook {
    int count = 0;
    DialogsShown() { Register(); }
    ~DialogsShown() override { Unregister(); }
    int Enter(wxDialog*) override {
        ++count;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// The list's rows, one line each, with the folders relative to the compared top folders.
std::vector<std::string> ShownRows(const std::string& sourceTop, const std::string& targetTop) {
    auto relative = [](const std::string& folder, const std::string& top) {
        return folder.starts_with(top) ? "TOP" + folder.substr(top.size()) : folder;
    };
    std::vector<std::string> lines;
    const FileRowStore& rows = ListRows();
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        const CFileItem& item = *rows.GetItemData(row);
        lines.push_back(relative(item.m_strSourceFolder.str(), sourceTop) + "|" +
                        relative(item.SourceNameText(), sourceTop) + "|" +
                        relative(item.m_strTargetFolder.str(), targetTop) + "|" +
                        relative(item.TargetNameText(), targetTop) + "|" + item.SourceDateText() + "|" +
                        item.TargetDateText() + "|" + std::string(rows.GetMarkText(row)) + "|" +
                        std::to_string(rows.GetTagMark(row)));
    }
    return lines;
}

// A folder on a real sshd on 127.0.0.1, typed as "alias:path" with the alias in ssh's configuration, compared
// in the window with a local folder: the first comparison asks for the unknown host key and the key's
// passphrase in the program's dialogs, the second asks nothing, and both show the rows of the two local
// folders compared.
TEST(RemoteCompare, RemoteSourceShowsTheRowsOfALocalOneAndAsksOnlyOnce) {
    SshTestServer server;
    std::string error;
    ASSERT_TRUE(server.Start("open sesame", error)) << error;
    TemporaryFolder runtime("run");
    SshSettings settings = server.ClientSettings(runtime.Path(), QUENDRIL_ASKPASS_TOOL);
    settings.configFile = server.Folder() + "/alias_config";
    SshTestServer::Write(settings.configFile, "Host quendrilbox\n  HostName 127.0.0.1\n  Port " +
                                                  std::to_string(server.Port()) + "\n" +
                                                  SshTestServer::Read(server.ClientConfig()));
    ProgramTransport* program = ProgramTransport::Current();
    ASSERT_NE(program, nullptr);
    program->UseSettings(settings);

    TestTree source, target;
    MakeOddTrees(source, target);
    CompareFolders(source.root(), target.root(), true);
    const std::vector<std::string> local = ShownRows(source.root(), target.root());
    ASSERT_GT(local.size(), 12u);

    const std::string remote = "sftp://quendrilbox" + source.root();
    int asked = 0;
    wxTEST_DIALOG(CompareFolders("quendrilbox:" + source.root(), target.root(), true),
                  Answer<CQuestionDlg>([&](CQuestionDlg& d) {
                      ++asked;
                      EXPECT_NE(d.Message().Find("SHA256:"), wxNOT_FOUND);
                      return wxID_YES;
                  }),
                  Answer<SecretDialog>([&](SecretDialog& d) {
                      ++asked;
                      d.Field().ChangeValue("open sesame");
                      return wxID_OK;
                  }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ShownRows(remote, target.root()), local);
    // The box and its history hold the sftp:// form of what was typed.
    EXPECT_EQ(MainView().SourceBox()->GetValue().utf8_string(), remote);
    ASSERT_GT(MainView().SourceBox()->GetCount(), 0u);
    EXPECT_EQ(MainView().SourceBox()->GetString(0).utf8_string(), remote);

    // The control master logged in already: nothing is asked again.
    {
        DialogsShown dialogs;
        CompareFolders(remote, target.root(), true);
        EXPECT_EQ(dialogs.count, 0);
    }
    EXPECT_EQ(ShownRows(remote, target.root()), local);
    // The transport's end tells the control master to exit: its socket goes.
    program->UseSettings({});
    for (const auto& entry : std::filesystem::directory_iterator(runtime.Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("ssh-")) << entry.path();
}

// Stop Compare reaches a comparison that waits for a server that never answers: the window's messages go
// on meanwhile, and the comparison ends at once, with nothing to tell.
TEST(RemoteCompare, StopCompareEndsTheWaitForAServerThatNeverAnswers) {
    FakeSsh quiet(true);
    ProgramTransport* program = ProgramTransport::Current();
    ASSERT_NE(program, nullptr);
    SshSettings settings = quiet.Settings();
    settings.askpassProgram = QUENDRIL_ASKPASS_TOOL;
    program->UseSettings(settings);
    TestTree target;
    wxTheApp->CallAfter([] { SendCommand(ID_STOP_COMPARE); });
    const auto start = std::chrono::steady_clock::now();
    {
        DialogsShown dialogs;
        CompareFolders("sftp://localhost/srv", target.root(), true);
        EXPECT_EQ(dialogs.count, 0);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(ListRows().GetItemCount(), 0);
    EXPECT_EQ(MainView().Flags().m_bComparing, 0);
    program->UseSettings({});
}

} // namespace
