#include "core/shell/command_ids.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "ui/view/confirm_delete_dialog.h"
#include "ui/view/confirm_dialog_layout.h"

#include <gtest/gtest.h>

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 100;

// The three boxes in tab order: from source, from target, "Confirm deletions".
constexpr std::initializer_list<int> kBoxes = {IDC_FROM_SOURCE, IDC_FROM_TARGET, IDC_CONFIRM};

using DeleteAnswer = Answer<CConfirmDeleteDlg>;

DeleteAnswer Leave(const std::string& checks, int end) {
    return DeleteAnswer([=](CConfirmDeleteDlg& dialog) {
        SetChecks(dialog, kBoxes, checks);
        return end;
    });
}

std::string Marks() {
    std::string marks;
    for (int row = 0; row < ListRows().GetItemCount(); ++row)
        marks += static_cast<char>('0' + ListRows().GetTagMark(row));
    return marks;
}

} // namespace

TEST(DeleteCommand, TheTargetSideOnlyDeletesTheTargetCopiesAndLeavesTheListAsItWas) {
    StoreDeletions(1, 1, 0);
    TestTree tree;
    tree.file("src/newer-here", kNew);
    tree.file("dst/newer-here", kOld);
    tree.file("src/newer-there", kOld);
    tree.file("dst/newer-there", kNew);
    tree.file("dst/only-there", kOld);
    tree.file("other/x", kOld);
    CompareTree(tree);
    MainView().SourceBox()->SetValue(wxString::FromUTF8(tree.path("other")));
    const std::string marks = Marks();
    const FileRowStore& rows = ListRows();
    const std::int32_t toTarget = rows.TaggedToTarget(), toSource = rows.TaggedToSource();
    RecordingFileOperations runner;
    std::string shown, fromSource, fromTarget;
    wxTEST_DIALOG(SendCommand(ID_DELETE_TAGGED), DeleteAnswer([&](CConfirmDeleteDlg& dialog) {
                      shown = ShownChecks(dialog, kBoxes);
                      fromSource = dialog.m_btnFromSource->GetLabel().utf8_string();
                      fromTarget = dialog.m_btnFromTarget->GetLabel().utf8_string();
                      SetChecks(dialog, kBoxes, "-x-");
                      return wxID_OK;
                  }));
    EXPECT_EQ(shown, "x-x");
    EXPECT_EQ(fromSource, "1 file to delete from source");
    EXPECT_EQ(fromTarget, "2 files to delete from target");
    EXPECT_EQ(StoredDeletions(), "0 0 1");
    EXPECT_EQ(runner.Lines(tree.root()),
              (std::vector<std::string>{"delete 0x50 dst/newer-there dst/only-there"}));
    // No comparison follows: the rows, their tags and the counters stay.
    EXPECT_EQ(Marks(), marks);
    EXPECT_EQ(rows.TaggedToTarget(), toTarget);
    EXPECT_EQ(rows.TaggedToSource(), toSource);
    EXPECT_EQ(rows.GetItemData(0)->m_strSourceFolder.str(), tree.path("src"));

    // Cancel deletes and stores nothing.
    wxTEST_DIALOG(SendCommand(ID_DELETE_TAGGED), Leave("xxx", wxID_CANCEL));
    EXPECT_EQ(StoredDeletions(), "0 0 1");
    EXPECT_EQ(runner.requests.size(), 1u);
}

TEST(DeleteCommand, AnAbortedBatchEndsItsSideTheOtherSideStillRunsAndTheEndTellsOnce) {
    StoreDeletions(0, 0, 0);
    TestTree tree;
    for (const char* path : {"src/1", "src/a/2", "src/b/3", "dst/c/4"})
        tree.file(path, kOld);
    CompareTree(tree, true);
    const struct {
        std::set<std::size_t> aborting;
        std::vector<std::string> requests;
        const char* counts;
    } cases[] = {
        {{1}, {"delete 0x40 src/1", "delete 0x40 dst/c/4"}, "1 file deleted\n3 skipped\n0 failed"},
        {{3},
         {"delete 0x40 src/1", "delete 0x40 src/a/2", "delete 0x40 src/b/3", "delete 0x40 dst/c/4"},
         "3 files deleted\n1 skipped\n0 failed"},
    };
    for (const auto& c : cases) {
        RecordingFileOperations runner(c.aborting);
        std::vector<std::string> messages;
        wxTEST_DIALOG(SendCommand(ID_DELETE_TAGGED), Leave("xxx", wxID_OK), MessageSeen(messages));
        EXPECT_EQ(runner.Lines(tree.root()), c.requests);
        EXPECT_EQ(messages, (std::vector<std::string>{std::string("Quendril|File operation aborted!\n\n") +
                                                      c.counts + "|ok-exclamation"}));
    }
}
