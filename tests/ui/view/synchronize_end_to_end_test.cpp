// Synchronize Folders carried out for real: the view's command, the main window's runner and the file
// engine on a real tree, checked afterwards by the program's own comparison and by rsync's checksums.

#include "core/shell/command_ids.h"
#include "tests/support/file_operation_fixture.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "ui/view/confirm_synchronize_dialog.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 3600;

// What rsync, comparing checksums and file times, would change to make dst like src (nothing when the
// trees are the same). Folder times are not compared: a folder the copy creates is new.
std::string RsyncDifferences(const std::string& src, const std::string& dst, const std::string& exclude) {
    const std::string command =
        "rsync -rtcnO --itemize-changes --exclude='" + exclude + "' '" + src + "/' '" + dst + "/' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 512> buffer;
        while (std::size_t got = fread(buffer.data(), 1, buffer.size(), pipe))
            output.append(buffer.data(), got);
        if (pclose(pipe) != 0)
            output += "(rsync failed)";
    }
    return output;
}

bool EveryFileRowIsSame() {
    const FileRowStore& rows = ListRows();
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        const CFileItem* item = rows.GetItemData(row);
        if (!item->m_bFolderRow && (item->m_nDirection != DIR_NONE || rows.GetMarkText(row) != "="))
            return false;
    }
    return true;
}

} // namespace

TEST(SynchronizeEndToEnd, BothWaysTheTreesEndTheSameAndReplacedCopiesAreInTheTrash) {
    TestTree tree;
    tree.file("src/same.txt", kOld, 0, "same");
    tree.file("dst/same.txt", kOld, 0, "same");
    tree.file("src/top.txt", kNew, 123456789, "new top");
    tree.file("dst/top.txt", kOld, 0, "old top");
    tree.file("src/a/back.txt", kOld, 0, "old back");
    tree.file("dst/a/back.txt", kNew, 5, "new back");
    tree.file("src/b/deep/only-source -x 'q'.txt", kNew, 0, "only in source");
    tree.file("dst/c/only-target\n.txt", kNew, 0, "only in target");
    tree.file("src/Readme.TXT", kNew, 0, "new readme");
    tree.file("dst/readme.txt", kOld, 0, "old readme");
    ASSERT_EQ(chmod(tree.path("src/top.txt").c_str(), 0640), 0);
    StoreConfirm(0, 1, 1, 0); // both directions, no prompts from the copy

    CompareTree(tree, true);
    ASSERT_FALSE(EveryFileRowIsSame());
    wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE),
                  Answer<CConfirmSynchronizeDlg>([](CConfirmSynchronizeDlg&) { return wxID_OK; }));

    EXPECT_GT(ListRows().GetItemCount(), 0);
    EXPECT_TRUE(EveryFileRowIsSame()) << "the comparison that follows shows every pair as the same";
    EXPECT_EQ(RsyncDifferences(tree.path("src"), tree.path("dst"), "[Rr]eadme.*"), "");
    EXPECT_EQ(RsyncDifferences(tree.path("dst"), tree.path("src"), "[Rr]eadme.*"), "");

    // The pair whose names differ in case keeps the target's spelling.
    EXPECT_EQ(ReadFile(tree.path("dst/readme.txt")), "new readme");
    struct stat status {};
    EXPECT_NE(stat(tree.path("dst/Readme.TXT").c_str(), &status), 0) << "a second spelling was made";

    ASSERT_EQ(stat(tree.path("dst/top.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_mtim.tv_nsec, 123456789);

    // The copies that were replaced can be restored from the Trash.
    const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files/";
    EXPECT_EQ(ReadFile(trash + "top.txt"), "old top");
    EXPECT_EQ(ReadFile(trash + "back.txt"), "old back");
    EXPECT_EQ(ReadFile(trash + "readme.txt"), "old readme");
}
