// Synchronize Folders and Delete Tagged Files with one side on a real sshd on 127.0.0.1, carried out by the
// main window's own runner over the program's transport. The remote folder is a tmpfs of its own, so the
// server keeps what it replaces and deletes in that mount's .Trash-<uid>, never in the login's home Trash.

#include "core/remote/program_transport.h"
#include "core/shell/command_ids.h"
#include "tests/support/file_operation_fixture.h"
#include "tests/support/ssh_test_server.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "ui/view/confirm_delete_dialog.h"
#include "ui/view/confirm_dialog_layout.h"
#include "ui/view/confirm_synchronize_dialog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 3600;
constexpr std::time_t kNewest = kOld + 7200;

// Connects the program's transport to server for the life of the object.
struct ServerInUse {
    SshTestServer server;
    TemporaryFolder runtime{"run"};
    ServerInUse() {
        std::string error;
        started = server.Start("", error);
        EXPECT_TRUE(started) << error;
        server.TrustHostKey();
        // The host:path form carries no port: the client's configuration gives it, as a user's would.
        SshTestServer::Write(server.Folder() + "/port_config",
                             "Host 127.0.0.1\n  Port " + std::to_string(server.Port()) + "\n" +
                                 SshTestServer::Read(server.ClientConfig()));
        SshSettings settings = server.ClientSettings(runtime.Path(), QUENDRIL_ASKPASS_TOOL);
        settings.configFile = server.Folder() + "/port_config";
        ProgramTransport::Current()->UseSettings(settings);
    }
    ~ServerInUse() { ProgramTransport::Current()->UseSettings({}); }
    bool started = false;
};

// The names in the Trash's files folder and the Path= lines of its info files, sorted.
std::vector<std::string> TrashedPaths(const std::string& trash) {
    std::vector<std::string> paths;
    for (const std::string& name : Names(trash + "/info")) {
        const std::string text = ReadFile(trash + "/info/" + name);
        const std::size_t line = text.find("\nPath=");
        if (line == std::string::npos)
            continue;
        const std::string path = text.substr(line + 6, text.find('\n', line + 6) - line - 6);
        const std::string file = name.substr(0, name.size() - std::string(".trashinfo").size());
        paths.push_back(path + "=" + ReadFile(trash + "/files/" + file));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::time_t ModifiedTime(const std::string& path) {
    return StatOf(path).st_mtime;
}

// Both sides' files: "a" (with a fraction of a second) and "sub/b" newer locally, "back" newer remotely,
// "here" and "sub/deep/here" only locally, "there" only remotely.
void MakeSides(TestTree& tree) {
    tree.file("local/a", kNew, 500'000'000, "new a");
    tree.file("remote/a", kOld, 0, "old a");
    tree.file("local/sub/b", kNew, 0, "new b");
    tree.file("remote/sub/b", kOld, 0, "old b");
    tree.file("local/back", kOld, 0, "old back");
    tree.file("remote/back", kNew, 0, "new back");
    tree.file("local/here", kOld, 0, "here");
    tree.file("local/sub/deep/here", kOld, 0, "deep");
    tree.file("remote/there", kOld, 0, "there");
}

void ExpectSidesInStep(const TestTree& tree) {
    for (const char* name : {"a", "sub/b", "back", "here", "sub/deep/here", "there"}) {
        const std::string local = tree.path("local/" + std::string(name));
        const std::string remote = tree.path("remote/" + std::string(name));
        EXPECT_EQ(ReadFile(local), ReadFile(remote)) << name;
        EXPECT_EQ(ModifiedTime(local), ModifiedTime(remote)) << name;
    }
    EXPECT_EQ(ReadFile(tree.path("remote/a")), "new a");
    EXPECT_EQ(ReadFile(tree.path("local/back")), "new back");
}

// Synchronize both ways, the comparison after it, and a Delete Tagged Files on the remote side.
void SynchronizeAndDelete(TestTree& tree, const std::string& localText, const std::string& remoteText,
                          bool remoteIsSource) {
    const std::string trash = tree.path("remote/.Trash-" + std::to_string(::geteuid()));
    StoreConfirm(1, 1, 1, 0);
    auto compare = [&] {
        if (remoteIsSource)
            CompareFolders(remoteText, localText, true);
        else
            CompareFolders(localText, remoteText, true);
    };
    compare();
    ASSERT_EQ(ListRows().TaggedToTarget() + ListRows().TaggedToSource(), 6);
    std::vector<std::string> asked, messages;
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), SynchronizeOk(), Question(wxID_YESTOALL, asked),
                  MessageSeen(messages));
    EXPECT_EQ(asked.size(), 1u);
    // The fraction of a second the server cannot keep is told, as what it is.
    const std::string remoteA = (remoteIsSource ? ListRows().GetItemData(0)->m_strSourceFolder.str()
                                                : ListRows().GetItemData(0)->m_strTargetFolder.str()) +
                                "/a";
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Quendril|The server keeps last-write times in whole seconds from 1970 to 2106 and "
                  "no extended attributes or access control lists, so this file was copied without "
                  "what the server cannot keep:\n\n" +
                  remoteA + "|ok-exclamation"}));
    ExpectSidesInStep(tree);
    // Only the replaced remote files went into the server's Trash; none were left hidden beside them.
    EXPECT_EQ(TrashedPaths(trash), (std::vector<std::string>{"a=old a", "sub/b=old b"}));
    EXPECT_EQ(Names(tree.path("remote")), (std::vector<std::string>{".Trash-" + std::to_string(::geteuid()),
                                                                    "a", "back", "here", "sub", "there"}));
    EXPECT_EQ(Names(tree.path("remote/sub")), (std::vector<std::string>{"b", "deep"}));

    compare();
    EXPECT_EQ(ListRows().TaggedToTarget(), 0);
    EXPECT_EQ(ListRows().TaggedToSource(), 0);

    // A file newer on the server is deleted there: into its Trash.
    tree.file("remote/there", kNewest, 0, "newest there");
    compare();
    StoreDeletions(1, 1, 1);
    wxTEST_DIALOG(SendCommand(ID_DELETE_TAGGED), Answer<CConfirmDeleteDlg>([&](CConfirmDeleteDlg& dialog) {
                      SetChecks(dialog, {IDC_FROM_SOURCE, IDC_FROM_TARGET, IDC_CONFIRM},
                                remoteIsSource ? "x--" : "-x-");
                      return wxID_OK;
                  }));
    EXPECT_FALSE(std::filesystem::exists(tree.path("remote/there")));
    EXPECT_EQ(ReadFile(tree.path("local/there")), "there");
    EXPECT_EQ(TrashedPaths(trash),
              (std::vector<std::string>{"a=old a", "sub/b=old b", "there=newest there"}));
}

} // namespace

TEST(RemoteSynchronize, BothWaysThenDeleteThereWithTheServerAsEitherSide) {
    for (const bool remoteIsSource : {false, true}) {
        SCOPED_TRACE(remoteIsSource ? "server as Source, typed user@host:path" : "server as Target, sftp://");
        ServerInUse use;
        ASSERT_TRUE(use.started);
        TestTree tree;
        tree.folder("remote");
        ScopedTmpfs mount(tree.path("remote"), "size=4m");
        if (!mount.Mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        MakeSides(tree);
        const std::string host = use.server.User() + "@127.0.0.1";
        SynchronizeAndDelete(tree, tree.path("local"),
                             remoteIsSource ? host + ":" + tree.path("remote")
                                            : "sftp://" + host + ":" + std::to_string(use.server.Port()) +
                                                  tree.path("remote"),
                             remoteIsSource);
        TakeTrashedFrom(tree.path("local"));
    }
}
