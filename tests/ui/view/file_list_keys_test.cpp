#include "tests/ui/support/compare_fixture.h"

#include <gtest/gtest.h>

// Keys pressed through the X server reach the list's rows once Tab has brought the focus there.
TEST(FileListKeys, TabReachesTheListAndItsKeysWork) {
    TestTree tree;
    for (const char* name : {"a", "b", "c"}) {
        tree.file(std::string("src/") + name, 1600000100);
        tree.file(std::string("dst/") + name, 1600000000);
    }
    CompareTree(tree);
    ASSERT_EQ(ListRows().GetItemCount(), 3);
    CFileListCtrl& list = FileList();
    list.m_nCurrentRow = -1;
    list.m_bSourceSide = 0;

    // The check box is the last control before the list in the Tab order.
    MainView().RecurseCheck()->SetFocus();
    ASSERT_TRUE(RunEventsUntil([] { return wxWindow::FindFocus() == MainView().RecurseCheck(); }));
    PressKey(WXK_TAB);
    EXPECT_EQ(wxWindow::FindFocus(), &list) << "Tab did not bring the focus to the list";

    PressKey(WXK_DOWN);
    EXPECT_EQ(list.m_nCurrentRow, 0);
    PressKey(WXK_END);
    EXPECT_EQ(list.m_nCurrentRow, 2);
    PressKey(WXK_LEFT);
    EXPECT_EQ(list.m_bSourceSide, 1);
    PressKey(WXK_SPACE);
    EXPECT_EQ(ListRows().GetTagMark(2), TAG_OFF);
    EXPECT_EQ(ListRows().TaggedToTarget(), 2);

    // Tab goes on from the list to the next control.
    PressKey(WXK_TAB);
    wxWindow* focus = wxWindow::FindFocus();
    while (focus && focus->GetParent() != list.GetParent())
        focus = focus->GetParent();
    EXPECT_EQ(focus, MainView().SourceBox()) << "Tab did not leave the list";
}

// F8 and Shift+F8, pressed in a folder box as in the list, move to the next and the previous row that
// differs, and the keyboard goes on in the list.
TEST(FileListKeys, F8AndShiftF8MoveToTheNextAndThePreviousDifference) {
    TestTree tree;
    for (const char* name : {"a", "b", "d", "f"}) {
        tree.file(std::string("src/") + name, 1600000000);
        tree.file(std::string("dst/") + name, 1600000000);
    }
    tree.file("src/c", 1600000100);
    tree.file("dst/c", 1600000000);
    tree.file("dst/e", 1600000000);
    CompareTree(tree);
    const int c = FindRow("c", "c"), e = FindRow("", "e");
    ASSERT_TRUE(c >= 0 && e > c);
    CFileListCtrl& list = FileList();
    list.m_nCurrentRow = -1;

    MainView().SourceBox()->SetFocus();
    ASSERT_TRUE(RunEventsUntil([] { return wxWindow::FindFocus() != &FileList(); }));
    PressKey(WXK_F8);
    EXPECT_EQ(list.m_nCurrentRow, c);
    EXPECT_EQ(wxWindow::FindFocus(), &list) << "F8 did not bring the keyboard to the list";
    PressKey(WXK_F8);
    EXPECT_EQ(list.m_nCurrentRow, e);
    PressKey(WXK_F8, wxMOD_SHIFT);
    EXPECT_EQ(list.m_nCurrentRow, c);
    // The arrow keys go on from there.
    PressKey(WXK_DOWN);
    EXPECT_EQ(list.m_nCurrentRow, c + 1);
}
