#include "core/shell/command_ids.h"
#include "tests/support/fresh_settings_store.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "ui/view/confirm_dialog_layout.h"
#include "ui/view/confirm_synchronize_dialog.h"
#include "ui/view/file_list_table_source.h"

#include "core/system/folder_paths.h"
#include "core/view/report_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 100;

// The four boxes in tab order: to target, to source, "Confirm overwrites", "Confirm new folders".
constexpr std::initializer_list<int> kBoxes = {IDC_TO_TARGET, IDC_TO_SOURCE, IDC_CONFIRM,
                                               IDC_CONFIRM_NEW_FOLDERS};

using SyncAnswer = Answer<CConfirmSynchronizeDlg>;

// Ends the dialog with the boxes as the user leaves them; records what it showed when it opened.
SyncAnswer Leave(const std::string& checks, int end, std::string* shown = nullptr) {
    return SyncAnswer([=](CConfirmSynchronizeDlg& dialog) {
        if (shown)
            *shown = ShownChecks(dialog, kBoxes);
        SetChecks(dialog, kBoxes, checks);
        return end;
    });
}

// Whether the rows are those of a comparison of this source folder.
bool RowsFrom(const std::string& sourceFolder) {
    const FileRowStore& rows = ListRows();
    for (int row = 0; row < rows.GetItemCount(); ++row)
        if (rows.GetItemData(row)->m_strSourceFolder.str() != sourceFolder)
            return false;
    return rows.GetItemCount() > 0;
}

// A question answered with answer; its message, its buttons and its default are added to seen as
// "message|<ids>|default <id>".
Answer<CQuestionDlg> QuestionSeen(std::vector<std::string>& seen, int answer) {
    return Answer<CQuestionDlg>([&seen, answer](CQuestionDlg& question) {
        std::string buttons;
        for (const QuestionButton& button : question.Buttons())
            buttons += (buttons.empty() ? "" : " ") + std::to_string(button.id);
        seen.push_back(question.Message().utf8_string() + "|" + buttons + "|default " +
                       std::to_string(question.DefaultId()));
        return answer;
    });
}

} // namespace

TEST(SynchronizeCommand, FirstRunOkWaitsForATickedDirectionSoTheTagsAreNeverThrownAway) {
    FreshSettingsStore fresh;
    TestTree tree;
    tree.file("src/a", kNew);
    tree.file("dst/a", kOld);
    tree.file("src/b", kNew);
    tree.file("dst/b", kOld);
    tree.file("other/b", kOld);
    CompareTree(tree);
    ASSERT_TRUE(RowsFrom(tree.path("src")));
    // A hand-picked choice: only b.
    ListRows().SetTagMark(FindRow("a", "a"), TAG_OFF);
    ListRows().RecountTagged();
    RecordingFileOperations runner;

    // Cancel: nothing stored, copied or compared.
    MainView().SourceBox()->SetValue(wxString::FromUTF8(tree.path("other")));
    std::string shown;
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), Leave("xxxx", wxID_CANCEL, &shown));
    EXPECT_EQ(shown, "-_--");
    EXPECT_EQ(StoredConfirm(), "- - - -");
    EXPECT_TRUE(RowsFrom(tree.path("src")));

    // Every box clear as on a first run: OK cannot be pressed until a direction with files is ticked.
    bool okAtOpen = true, okTicked = false;
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), SyncAnswer([&](CConfirmSynchronizeDlg& dialog) {
                      okAtOpen = OkEnabled(dialog);
                      SetChecks(dialog, kBoxes, "x---");
                      okTicked = OkEnabled(dialog);
                      return wxID_OK;
                  }));
    EXPECT_FALSE(okAtOpen) << "OK with nothing ticked copies nothing and compares again, losing the tags";
    EXPECT_TRUE(okTicked);
    EXPECT_EQ(StoredConfirm(), "0 1 0 0");
    EXPECT_EQ(runner.Lines(tree.root()), (std::vector<std::string>{"copy 0x250 [dst] src/b>dst/b"}));
    EXPECT_TRUE(RowsFrom(tree.path("other"))) << "the comparison runs again on the boxes' texts";
    EXPECT_TRUE(MenuItemEnabled(ID_SYNCHRONIZE));
}

TEST(SynchronizeCommand, OneTaggedFileIsSingularAndTheEmptyDirectionIsDisabledButKeepsItsTick) {
    StoreConfirm(0, 1, 1, 0);
    TestTree tree;
    tree.file("src/a", kNew);
    tree.file("dst/a", kOld);
    CompareTree(tree);
    RecordingFileOperations runner;
    std::string shown, toTargetText, toSourceText;
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), SyncAnswer([&](CConfirmSynchronizeDlg& dialog) {
                      shown = ShownChecks(dialog, kBoxes);
                      toTargetText = dialog.m_btnToTarget->GetLabel().utf8_string();
                      toSourceText = dialog.m_btnToSource->GetLabel().utf8_string();
                      EXPECT_EQ(dialog.m_nToTarget, 1);
                      EXPECT_EQ(dialog.m_nToSource, 0);
                      return wxID_OK;
                  }));
    EXPECT_EQ(shown, "xX--");
    EXPECT_EQ(toTargetText, "1 file to copy from source to target");
    EXPECT_EQ(toSourceText, "0 files to copy from target to source");
    EXPECT_EQ(StoredConfirm(), "0 1 1 0") << "the disabled box returns its tick";
    EXPECT_EQ(runner.Lines(tree.root()), (std::vector<std::string>{"copy 0x250 [dst] src/a>dst/a"}));
}

TEST(SynchronizeCommand, ThreeFoldersGiveThreeRequestsInListOrderThenTheOtherDirection) {
    TestTree tree;
    tree.file("src/1", kOld);
    tree.file("src/2", kOld);
    tree.file("src/a/3", kOld);
    tree.file("src/b/4", kOld);
    tree.file("src/Case.txt", kOld);
    tree.file("dst/CASE.TXT", kNew);
    tree.file("dst/c/5", kOld);
    tree.file("src/untagged", kOld);
    const struct {
        const char* checks;
        std::vector<std::string> requests;
    } cases[] = {
        {"xxxx",
         {"copy 0x40 [dst] src/1>dst/1 src/2>dst/2", "copy 0x40 [dst/a] src/a/3>dst/a/3",
          "copy 0x40 [dst/b] src/b/4>dst/b/4", "copy 0x40 [src] dst/CASE.TXT>src/Case.txt",
          "copy 0x40 [src/c] dst/c/5>src/c/5"}},
        {"x--x",
         {"copy 0x50 [dst] src/1>dst/1 src/2>dst/2", "copy 0x50 [dst/a] src/a/3>dst/a/3",
          "copy 0x50 [dst/b] src/b/4>dst/b/4"}},
        {"-xx-", {"copy 0x240 [src] dst/CASE.TXT>src/Case.txt", "copy 0x240 [src/c] dst/c/5>src/c/5"}},
    };
    for (const auto& c : cases) {
        CompareTree(tree, true);
        const int untagged = FindRow("untagged", "");
        ASSERT_GE(untagged, 0);
        ListRows().SetTagMark(untagged, TAG_OFF);
        RecordingFileOperations runner;
        wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), Leave(c.checks, wxID_OK));
        EXPECT_EQ(runner.Lines(tree.root()), c.requests) << c.checks;
    }
}

TEST(SynchronizeCommand, AnAbortedRequestIsToldOnceAtTheEndAndTheRestStillRun) {
    TestTree tree;
    for (const char* path : {"src/1", "src/a/2", "src/b/3", "other/4"})
        tree.file(path, kOld);
    tree.folder("dst");
    CompareTree(tree, true);
    MainView().SourceBox()->SetValue(wxString::FromUTF8(tree.path("other")));
    RecordingFileOperations runner({2});
    std::vector<std::string> messages;
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), Leave("x---", wxID_OK), MessageSeen(messages));
    EXPECT_EQ(runner.requests.size(), 3u);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Quendril|File operation aborted!\n\n2 files copied\n1 skipped\n"
                            "0 kept because the destination was newer\n0 failed|ok-exclamation"}));
    EXPECT_EQ(runner.Lines(tree.root())[2], "copy 0x250 [dst/b] src/b/3>dst/b/3");
    EXPECT_TRUE(RowsFrom(tree.path("other"))) << "the comparison still runs";
}

TEST(SynchronizeCommand, ACopyWithoutDestinationFolderIsRefusedWithAMessage) {
    TestTree tree;
    tree.file("src/1", kOld);
    CompareFolders(tree.path("src"), "");
    ASSERT_EQ(ListRows().GetItemCount(), 1);
    RecordingFileOperations runner;
    std::vector<std::string> messages;
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), Leave("x---", wxID_OK), MessageSeen(messages));
    EXPECT_TRUE(runner.requests.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("no destination folder"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find("aborted"), std::string::npos) << messages[0];
}

TEST(SynchronizeCommand, AMissingTopFolderIsShownAsSuchAndMadeOnlyWhenTheUserSaysSo) {
    TestTree tree;
    tree.file("dst/1", kOld);
    tree.file("dst/sub/2", kOld);
    // A mistyped Source.
    const std::string missing = tree.path("Projcts");
    const std::string question =
        "The folder\n" + missing + "\ndoes not exist. Create it and copy 2 files into it?|" +
        std::to_string(wxID_YES) + " " + std::to_string(wxID_NO) + "|default " + std::to_string(wxID_NO);
    for (const std::uint32_t createFolders : {0u, 1u}) {
        SCOPED_TRACE(createFolders ? "Confirm new folders on" : "Confirm new folders off");
        StoreConfirm(0, 0, 1, createFolders);
        CompareFolders(missing, tree.path("dst"), true);
        ASSERT_EQ(ListRows().TaggedToSource(), 2);

        // Each folder row says that the source does not exist where its folder would be.
        FileListTableSource table(FileList());
        int folderRows = 0;
        for (int row = 0; row < ListRows().GetItemCount(); ++row) {
            const CFileItem& item = *ListRows().GetItemData(row);
            if (!item.m_bFolderRow)
                continue;
            ++folderRows;
            EXPECT_EQ(table.CellText(row, 0), "(does not exist)");
            EXPECT_EQ(table.CellText(row, 4), item.m_strTargetFolder.str());
            EXPECT_EQ(ReportLineOfRow(ListRows(), row)[0], "(does not exist)");
        }
        EXPECT_EQ(folderRows, 2);

        // No: nothing made or copied, and the rows stay with their tags.
        MainView().SourceBox()->SetValue(wxString::FromUTF8(tree.path("dst")));
        RecordingFileOperations declined;
        std::vector<std::string> asked;
        wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), Leave(createFolders ? "-x-x" : "-x--", wxID_OK),
                      QuestionSeen(asked, wxID_NO));
        EXPECT_EQ(asked, (std::vector<std::string>{question}));
        EXPECT_TRUE(declined.requests.empty());
        EXPECT_FALSE(IsFolder(missing));
        EXPECT_EQ(ListRows().GetItemData(0)->m_strSourceFolder.str(), missing)
            << "nothing was copied: the rows and their tags stay for another try";
        EXPECT_EQ(ListRows().TaggedToSource(), 2);

        // Yes: the folder is made, once, and the files go into it.
        MainView().SourceBox()->SetValue(wxString::FromUTF8(missing));
        RecordingFileOperations accepted;
        asked.clear();
        wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE), Leave(createFolders ? "-x-x" : "-x--", wxID_OK),
                      QuestionSeen(asked, wxID_YES));
        EXPECT_EQ(asked, (std::vector<std::string>{question}));
        EXPECT_TRUE(IsFolder(missing));
        const std::string flags = createFolders ? "0x50" : "0x250";
        EXPECT_EQ(accepted.Lines(tree.root()),
                  (std::vector<std::string>{"copy " + flags + " [Projcts] dst/1>Projcts/1",
                                            "copy " + flags + " [Projcts/sub] dst/sub/2>Projcts/sub/2"}));
        ASSERT_EQ(::rmdir(missing.c_str()), 0);
    }
}

TEST(SynchronizeCommand, DeleteTaggedFilesIsEnabledExactlyWhenSynchronizeIs) {
    CHeaderView& view = MainView();
    const std::int32_t before = view.Flags().m_bCanSynchronize;
    for (std::int32_t can : {0, 1}) {
        SetViewFlag(&CommandFlags::m_bCanSynchronize, can);
        EXPECT_EQ(MenuItemEnabled(ID_SYNCHRONIZE), can == 1);
        EXPECT_EQ(MenuItemEnabled(ID_DELETE_TAGGED), can == 1);
    }
    SetViewFlag(&CommandFlags::m_bCanSynchronize, before);
}
