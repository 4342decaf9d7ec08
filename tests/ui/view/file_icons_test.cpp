#include "tests/support/test_tree.h"
#include "ui/view/file_icons.h"

#include <gtest/gtest.h>

TEST(FileIcons, ThemeIconsForFoldersAndFileTypesAndNoneForMissingPaths) {
    TestTree tree;
    tree.file("notes.txt", 1700000000, 0, "plain text\n");
    tree.folder("sub");
    wxBitmap folder = GetFileIcon(tree.root(), "sub");
    wxBitmap text = GetFileIcon(tree.root(), "notes.txt");
    ASSERT_TRUE(folder.IsOk());
    ASSERT_TRUE(text.IsOk());
    EXPECT_EQ(text.GetSize(), wxSize(16, 16));
    EXPECT_TRUE(GetFileIcon(tree.root(), "").IsOk()) << "an empty name is the folder itself";
    EXPECT_FALSE(GetFileIcon(tree.root(), "missing.txt").IsOk());
    EXPECT_TRUE(GetFileIcon(tree.root(), "notes.txt").IsSameAs(text)) << "kept per content type";
}
