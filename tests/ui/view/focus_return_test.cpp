// The keyboard comes back to the control that had it after windows of the program's own have had it: the
// progress of a Synchronize or of a Delete Tagged Files, and the print preview.

#include "core/shell/command_ids.h"
#include "tests/support/file_operation_fixture.h"
#include "tests/ui/support/compare_fixture.h"
#include "tests/ui/support/file_command_fixture.h"
#include "tests/ui/support/modal_answer.h"
#include "ui/shell/main_frame.h"
#include "ui/view/confirm_delete_dialog.h"
#include "ui/view/confirm_synchronize_dialog.h"
#include "ui/view/report_command.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/print.h>

namespace {

constexpr std::time_t kOld = 1600000000;

wxPreviewFrame* OpenPreviewFrame() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = wxDynamicCast(window, wxPreviewFrame); frame && !frame->IsBeingDeleted())
            return frame;
    return nullptr;
}

// Where the keyboard is, for a failure message.
std::string FocusName() {
    wxWindow* focus = wxWindow::FindFocus();
    return focus ? wxString(focus->GetClassInfo()->GetClassName()).utf8_string() + " " +
                       focus->GetName().utf8_string()
                 : std::string("nowhere");
}

} // namespace

TEST(FocusReturn, AfterASynchronizeADeleteAndThePrintPreviewTheKeyboardIsWhereItWas) {
    TestTree tree;
    tree.file("src/a.txt", kOld + 100, 0, "new");
    tree.file("dst/a.txt", kOld, 0, "old");
    tree.file("src/b.txt", kOld, 0, "only here");
    StoreConfirm(0, 1, 1, 0);
    StoreDeletions(0, 0, 1);
    CompareTree(tree);
    ASSERT_GT(ListRows().GetItemCount(), 0);

    const struct {
        const char* what;
        std::function<wxWindow*()> control;
        std::function<void()> run;
    } steps[] = {
        {"Synchronize from the list", [] { return static_cast<wxWindow*>(&FileList()); },
         [] {
             wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE),
                           Answer<CConfirmSynchronizeDlg>([](CConfirmSynchronizeDlg&) { return wxID_OK; }));
         }},
        {"Synchronize from the target box", [] { return static_cast<wxWindow*>(MainView().TargetBox()); },
         [&] {
             tree.file("src/c.txt", kOld, 0, "another");
             CompareTree(tree);
             wxTEST_DIALOG(SendCommand(ID_SYNCHRONIZE),
                           Answer<CConfirmSynchronizeDlg>([](CConfirmSynchronizeDlg&) { return wxID_OK; }));
         }},
        {"Delete Tagged Files from the list", [] { return static_cast<wxWindow*>(&FileList()); },
         [&] {
             tree.file("dst/d.txt", kOld, 0, "only there");
             CompareTree(tree);
             SendCommand(ID_TAG_ALL);
             // The dialog is really shown, as it takes the keyboard from the list.
             std::function<void()> answer = [&] {
                 if (auto* dialog = ShownWindow<CConfirmDeleteDlg>(); dialog && dialog->IsModal())
                     dialog->EndModal(wxID_OK);
                 else
                     wxTheApp->CallAfter(answer);
             };
             wxTheApp->CallAfter(answer);
             SendCommand(ID_DELETE_TAGGED);
             ASSERT_FALSE(std::filesystem::exists(tree.path("dst/d.txt")));
         }},
        {"Print Preview", [] { return static_cast<wxWindow*>(&FileList()); },
         [] {
             ShowReportPreview(&MainFrame(), ListRows());
             ASSERT_TRUE(RunEventsUntil([] { return OpenPreviewFrame() && OpenPreviewFrame()->IsShown(); }));
             RunEventsFor(std::chrono::milliseconds(300));
             OpenPreviewFrame()->Close();
             ASSERT_TRUE(RunEventsUntil([] { return !OpenPreviewFrame(); }));
         }},
    };
    for (const auto& step : steps) {
        wxWindow* control = step.control();
        control->SetFocus();
        ASSERT_TRUE(RunEventsUntil([&] { return control->HasFocus() || FileList().HasFocus(); }))
            << step.what;
        step.run();
        EXPECT_TRUE(RunEventsUntil([&] {
            return control == &FileList() ? FileList().HasFocus() : control->HasFocus();
        })) << step.what
            << ": the keyboard is at " << FocusName();
    }
}
