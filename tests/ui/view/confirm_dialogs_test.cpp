#include "tests/ui/support/dialog_layout_checks.h"
#include "tests/ui/support/file_command_fixture.h"
#include "ui/resources/icons.h"
#include "ui/shell/main_frame.h"
#include "ui/view/confirm_delete_dialog.h"
#include "ui/view/confirm_dialog_layout.h"
#include "ui/view/confirm_synchronize_dialog.h"
#include "ui/view/file_list_ctrl.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>

namespace {

constexpr std::initializer_list<int> kSyncBoxes = {IDC_TO_TARGET, IDC_TO_SOURCE, IDC_CONFIRM,
                                                   IDC_CONFIRM_NEW_FOLDERS};
constexpr std::initializer_list<int> kDeleteBoxes = {IDC_FROM_SOURCE, IDC_FROM_TARGET, IDC_CONFIRM};

// A dialog filled as its command fills it, on the file list as parent.
struct SyncSetup {
    std::int32_t toTarget, toSource;                                                 // the counts
    std::int32_t confirmOverwrites, ticksToTarget, ticksToSource, confirmNewFolders; // the members
};

void Fill(CConfirmSynchronizeDlg& dialog, const SyncSetup& setup) {
    dialog.m_strToTargetText = "to target";
    dialog.m_strToSourceText = "to source";
    dialog.m_nToTarget = setup.toTarget;
    dialog.m_nToSource = setup.toSource;
    dialog.m_bConfirmOverwrites = setup.confirmOverwrites;
    dialog.m_bToTarget = setup.ticksToTarget;
    dialog.m_bToSource = setup.ticksToSource;
    dialog.m_bConfirmNewFolders = setup.confirmNewFolders;
}

std::string Members(const CConfirmSynchronizeDlg& dialog) {
    return std::to_string(dialog.m_bToTarget) + " " + std::to_string(dialog.m_bToSource) + " " +
           std::to_string(dialog.m_bConfirmOverwrites) + " " + std::to_string(dialog.m_bConfirmNewFolders);
}

std::string Members(const CConfirmDeleteDlg& dialog) {
    return std::to_string(dialog.m_bFromSource) + " " + std::to_string(dialog.m_bFromTarget) + " " +
           std::to_string(dialog.m_bConfirmDeletions);
}

} // namespace

TEST(ConfirmDialogs, SynchronizeExchangesItsMembersAndLocksTheEmptyDirections) {
    const struct {
        const char* what;
        SyncSetup setup;
        const char* shown; // to target, to source, overwrites, new folders
        const char* leave;
        int end;
        const char* members; // to target, to source, overwrites, new folders
    } cases[] = {
        {"no files either way: both directions locked, their ticks returned",
         {0, 0, 0, 1, 1, 0},
         "XX--",
         "XXx-",
         wxID_OK,
         "1 1 1 0"},
        {"5 files to target only: only that direction can change",
         {5, 0, 0, 0, 1, 0},
         "-X--",
         "xX-x",
         wxID_OK,
         "1 1 0 1"},
        {"a stored 5 or -1 shows clear and OK stores 0, a 2 shows ticked and stores 1",
         {1, 1, 5, 2, -1, 1},
         "x--x",
         "x--x",
         wxID_OK,
         "1 0 0 1"},
        {"a remembered Copy of 1 ticks Confirm overwrites",
         {1, 1, 1, 0, 0, 0},
         "--x-",
         "--x-",
         wxID_OK,
         "0 0 1 0"},
        {"Cancel leaves the members as they were set",
         {1, 1, 5, 0, 0, 0},
         "----",
         "xxxx",
         wxID_CANCEL,
         "0 0 5 0"},
    };
    for (const auto& c : cases) {
        CConfirmSynchronizeDlg dialog(MainView().FileList());
        Fill(dialog, c.setup);
        std::string shown;
        wxTEST_DIALOG(EXPECT_EQ(dialog.ShowModal(), c.end),
                      Answer<CConfirmSynchronizeDlg>([&](auto& shownDialog) {
                          shown = ShownChecks(shownDialog, kSyncBoxes);
                          SetChecks(shownDialog, kSyncBoxes, c.leave);
                          return c.end;
                      }));
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(Members(dialog), c.members) << c.what;
    }
}

TEST(ConfirmDialogs, SynchronizeOkWaitsForATickedDirectionWithFilesToCopy) {
    const struct {
        const char* what;
        SyncSetup setup; // counts, then overwrites, to target, to source, new folders
        bool okAtOpen;
        const char* leave; // to target, to source, overwrites, new folders
        bool okAfter;
    } cases[] = {
        {"first run: files to target, nothing ticked; ticking that direction enables OK",
         {5, 0, 0, 0, 0, 0},
         false,
         "x---",
         true},
        {"the two confirmations are no direction", {5, 3, 0, 0, 0, 0}, false, "--xx", false},
        {"a ticked direction is unticked", {5, 3, 0, 1, 0, 0}, true, "----", false},
        {"the other direction ticked instead", {5, 3, 0, 1, 0, 0}, true, "-x--", true},
        {"ticks kept on both locked directions: nothing to copy", {0, 0, 1, 1, 1, 1}, false, "XXxx", false},
        {"the one ticked direction is locked, the one with files is not ticked",
         {0, 4, 0, 1, 0, 0},
         false,
         "X---",
         false},
    };
    for (const auto& c : cases) {
        CConfirmSynchronizeDlg dialog(MainView().FileList());
        Fill(dialog, c.setup);
        bool okAtOpen = !c.okAtOpen, okAfter = !c.okAfter;
        wxTEST_DIALOG(dialog.ShowModal(), Answer<CConfirmSynchronizeDlg>([&](auto& shownDialog) {
                          okAtOpen = OkEnabled(shownDialog);
                          SetChecks(shownDialog, kSyncBoxes, c.leave);
                          okAfter = OkEnabled(shownDialog);
                          return wxID_CANCEL;
                      }));
        EXPECT_EQ(okAtOpen, c.okAtOpen) << c.what;
        EXPECT_EQ(okAfter, c.okAfter) << c.what;
    }
}

TEST(ConfirmDialogs, DeleteExchangesItsMembersWithBothSidesAlwaysOpen) {
    const struct {
        std::int32_t fromSource, fromTarget, confirm;
        const char* shown; // from source, from target, confirm
        const char* leave;
        int end;
        const char* members;
    } cases[] = {
        {0, 0, 0, "---", "xx-", wxID_OK, "1 1 0"},
        {1, 2, 3, "xx-", "--x", wxID_OK, "0 0 1"},
        {1, 0, 1, "x-x", "-x-", wxID_CANCEL, "1 0 1"},
    };
    for (const auto& c : cases) {
        CConfirmDeleteDlg dialog(MainView().FileList());
        dialog.m_strFromSourceText = "0 files to delete from source";
        dialog.m_strFromTargetText = "0 files to delete from target";
        dialog.m_bFromSource = c.fromSource;
        dialog.m_bFromTarget = c.fromTarget;
        dialog.m_bConfirmDeletions = c.confirm;
        std::string shown;
        wxTEST_DIALOG(EXPECT_EQ(dialog.ShowModal(), c.end), Answer<CConfirmDeleteDlg>([&](auto& shownDialog) {
                          shown = ShownChecks(shownDialog, kDeleteBoxes);
                          SetChecks(shownDialog, kDeleteBoxes, c.leave);
                          return c.end;
                      }));
        EXPECT_EQ(shown, c.shown) << c.fromSource << c.fromTarget << c.confirm;
        EXPECT_EQ(Members(dialog), c.members) << c.fromSource << c.fromTarget << c.confirm;
    }
}

namespace {

// Whether two pictures have the same pixels.
bool SamePicture(const wxBitmap& shown, const wxBitmap& expected) {
    wxImage a = shown.ConvertToImage(), b = expected.ConvertToImage();
    return a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(),
                       static_cast<std::size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

// Checks a dialog as shown: caption, texts, each box's picture at its left, nothing cut or overlapping,
// centred on the main window, OK the default with the focus.
void CheckLayout(wxDialog& dialog, const char* caption,
                 std::initializer_list<std::pair<int, const char*>> boxes,
                 std::initializer_list<const char*> pictures) {
    EXPECT_EQ(dialog.GetTitle(), caption);
    EXPECT_EQ(dialog.GetParent(), &MainFrame());
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "OK");
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), "Cancel");
    const char* const* picture = pictures.begin();
    for (auto [id, text] : boxes) {
        wxWindow* check = dialog.FindWindow(id);
        ASSERT_TRUE(check) << id;
        EXPECT_EQ(check->GetLabel(), wxString::FromUTF8(text));
        const wxRect box = check->GetRect();
        // The picture beside it: a bitmap of the same parent to its left, level with it.
        wxStaticBitmap* beside = nullptr;
        for (wxWindow* sibling : check->GetParent()->GetChildren())
            if (auto* bitmap = wxDynamicCast(sibling, wxStaticBitmap)) {
                const wxRect rect = bitmap->GetRect();
                if (rect.GetRight() < box.x && rect.y < box.GetBottom() && rect.GetBottom() > box.y)
                    beside = bitmap;
            }
        ASSERT_TRUE(beside) << text << " has no picture at its left";
        const wxSize size = beside->GetBitmap().GetSize();
        EXPECT_TRUE(SamePicture(beside->GetBitmap(), LoadPicture(*picture).GetBitmap(size)))
            << text << " shows another picture than " << *picture;
        ++picture;
    }
    ExpectControlsWholeAndApart(dialog);
    ExpectCentredOnMainWindow(dialog, caption);
}

} // namespace

TEST(ConfirmDialogs, ShowTheirTextsAndPicturesUncutCentredOnTheMainWindow) {
    const char* const toTarget = "99999 files to copy from source to target";
    const char* const toSource = "99999 files to copy from target to source";
    CConfirmSynchronizeDlg sync(MainView().FileList());
    sync.m_strToTargetText = wxString::FromUTF8(toTarget);
    sync.m_strToSourceText = wxString::FromUTF8(toSource);
    wxTEST_DIALOG(sync.ShowModal(), Answer<CConfirmSynchronizeDlg>([&](auto& dialog) {
                      CheckLayout(dialog, "Confirm Synchronize",
                                  {{IDC_TO_TARGET, toTarget},
                                   {IDC_TO_SOURCE, toSource},
                                   {IDC_CONFIRM, "Confirm overwrites"},
                                   {IDC_CONFIRM_NEW_FOLDERS, "Confirm new folders"}},
                                  {"compare-to-target", "compare-to-source", "crossed-page", "new-folder"});
                      return wxID_CANCEL;
                  }));
    const char* const fromSource = "99999 files to delete from source";
    const char* const fromTarget = "99999 files to delete from target";
    CConfirmDeleteDlg remove(MainView().FileList());
    remove.m_strFromSourceText = wxString::FromUTF8(fromSource);
    remove.m_strFromTargetText = wxString::FromUTF8(fromTarget);
    wxTEST_DIALOG(remove.ShowModal(), Answer<CConfirmDeleteDlg>([&](auto& dialog) {
                      CheckLayout(dialog, "Confirm Deletions",
                                  {{IDC_FROM_SOURCE, fromSource},
                                   {IDC_FROM_TARGET, fromTarget},
                                   {IDC_CONFIRM, "Confirm deletions"}},
                                  {"compare-to-target", "compare-to-source", "crossed-page"});
                      return wxID_CANCEL;
                  }));
}

namespace {

wxDialog* ShownDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = wxDynamicCast(window, wxDialog); dialog && dialog->IsShownOnScreen())
            return dialog;
    return nullptr;
}

int FocusId() {
    wxWindow* focus = wxWindow::FindFocus();
    return focus ? focus->GetId() : wxID_NONE;
}

// Shows the dialog for real; once it is on screen the keys are pressed one by one, the focus recorded
// before the first and after each but the last. A dialog the keys leave open is cancelled, so the test
// goes on.
std::vector<int> PressKeys(wxDialog& dialog, std::initializer_list<int> keys, int& result) {
    std::vector<int> focus;
    bool closedByKeys = true;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(RunEventsUntil([] { return ShownDialog() != nullptr; }));
        wxUIActionSimulator simulator;
        // Without a window manager the keyboard goes to the window under the pointer.
        simulator.MouseMove(dialog.GetScreenRect().GetTopLeft() + wxPoint(4, 4));
        RunEventsFor(std::chrono::milliseconds(50));
        focus.push_back(FocusId());
        for (std::size_t key = 0; key < keys.size(); ++key) {
            simulator.Char(keys.begin()[key]);
            RunEventsFor(std::chrono::milliseconds(100));
            if (key + 1 < keys.size())
                focus.push_back(FocusId());
        }
        // A button pressed with Enter clicks a moment later, as GTK shows it pressed first.
        if (!RunEventsUntil([] { return ShownDialog() == nullptr; }, std::chrono::milliseconds(1000))) {
            closedByKeys = false;
            dialog.EndModal(wxID_CANCEL);
        }
    });
    result = dialog.ShowModal();
    EXPECT_TRUE(closedByKeys) << "the keys left the dialog open";
    return focus;
}

} // namespace

TEST(ConfirmDialogsKeys, TabVisitsOkCancelAndTheBoxesEnterIsOkEscapeIsCancel) {
    {
        CConfirmSynchronizeDlg dialog(MainView().FileList());
        Fill(dialog, {1, 1, 0, 1, 0, 0});
        int result = wxID_NONE;
        const std::vector<int> focus =
            PressKeys(dialog, {WXK_TAB, WXK_TAB, WXK_TAB, WXK_TAB, WXK_TAB, WXK_TAB, WXK_ESCAPE}, result);
        EXPECT_EQ(focus, (std::vector<int>{wxID_OK, wxID_CANCEL, IDC_TO_TARGET, IDC_TO_SOURCE, IDC_CONFIRM,
                                           IDC_CONFIRM_NEW_FOLDERS, wxID_OK}));
        EXPECT_EQ(result, wxID_CANCEL);
    }
    {
        CConfirmSynchronizeDlg dialog(MainView().FileList());
        Fill(dialog, {1, 0, 1, 1, 0, 0});
        int result = wxID_NONE;
        PressKeys(dialog, {WXK_RETURN}, result);
        EXPECT_EQ(result, wxID_OK) << "Enter as soon as it opens";
        EXPECT_EQ(Members(dialog), "1 0 1 0");
    }
    {
        // Nothing ticked yet: the keys start on the direction that has files, Space ticks it, Enter is OK.
        CConfirmSynchronizeDlg dialog(MainView().FileList());
        Fill(dialog, {0, 3, 0, 0, 0, 0});
        int result = wxID_NONE;
        const std::vector<int> focus = PressKeys(dialog, {WXK_SPACE, WXK_RETURN}, result);
        EXPECT_EQ(focus, (std::vector<int>{IDC_TO_SOURCE, IDC_TO_SOURCE}));
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(Members(dialog), "0 1 0 0");
    }
    for (int key : {WXK_RETURN, WXK_ESCAPE}) {
        CConfirmDeleteDlg dialog(MainView().FileList());
        dialog.m_bFromTarget = 1;
        int result = wxID_NONE;
        PressKeys(dialog, {key}, result);
        EXPECT_EQ(result, key == WXK_RETURN ? wxID_OK : wxID_CANCEL);
        EXPECT_EQ(Members(dialog), "0 1 0");
    }
}

TEST(ConfirmDialogs, ShowTheirTextsUncutAtDoubleScale) {
    // A second test program, with the whole display scaled by two.
    const std::string command =
        "GDK_SCALE=2 /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=ConfirmDialogs.ShowTheirTextsAndPicturesUncutCentredOnTheMainWindow > /dev/null "
        "2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
