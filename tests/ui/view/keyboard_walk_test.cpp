#include "tests/ui/support/compare_fixture.h"
#include "ui/common/question_dialog.h"
#include "ui/shell/main_frame.h"
#include "ui/view/confirm_delete_dialog.h"
#include "ui/view/confirm_dialog_layout.h"
#include "ui/view/confirm_synchronize_dialog.h"
#include "ui/view/options_dialog.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/prntbase.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace {

// One step of a walk: wait until ready holds, then press the keys (a key code and its modifiers) one by
// one.
struct Step {
    const char* what;
    std::function<bool()> ready;
    std::vector<std::pair<int, int>> keys;
};

// The keys that type a text on a US keyboard: capitals and the symbols above the digits take Shift.
std::vector<std::pair<int, int>> Typed(const std::string& text) {
    std::vector<std::pair<int, int>> keys;
    const std::string shifted = "~!@#$%^&*()_+{}|:\"<>?";
    for (char c : text)
        keys.emplace_back(c,
                          std::isupper(static_cast<unsigned char>(c)) || shifted.find(c) != std::string::npos
                              ? wxMOD_SHIFT
                              : 0);
    return keys;
}

std::vector<std::pair<int, int>> Keys(std::initializer_list<int> codes, int modifiers = 0) {
    std::vector<std::pair<int, int>> keys;
    for (int code : codes)
        keys.emplace_back(code, modifiers);
    return keys;
}

// Presses the keys of the steps from a timer, so that it goes on inside the loops of modal dialogs and
// menus, as a user's fingers do.
class KeyWalk : public wxTimer {
public:
    explicit KeyWalk(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    // Runs the walk; the name of the step it waited for in vain, or empty when every step was done.
    std::string Run() {
        m_stepStart = std::chrono::steady_clock::now();
        Start(60);
        RunEventsUntil([this] { return m_bDone; }, std::chrono::seconds(90));
        Stop();
        return m_failed;
    }

private:
    void Notify() override {
        if (m_bDone || m_bBusy)
            return;
        m_bBusy = true;
        Advance();
        m_bBusy = false;
    }

    void Advance() {
        if (m_nStep == m_steps.size()) {
            m_bDone = true;
            return;
        }
        Step& step = m_steps[m_nStep];
        if (m_nKey == 0 && !step.ready()) {
            if (std::chrono::steady_clock::now() - m_stepStart > std::chrono::seconds(10)) {
                m_failed = step.what;
                m_bDone = true;
                // Whatever the walk left open is closed, so that the test ends.
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                        dialog->EndModal(wxID_CANCEL);
                    else if (window != &MainFrame() && window->IsShown())
                        window->Close(true);
            }
            return;
        }
        if (m_nKey == 0) {
            // A window that has just come up is given a moment before it gets the keys.
            wxWindow* active = &ActiveWindow();
            if (active != m_pLastActive) {
                m_pLastActive = active;
                m_shownAt = std::chrono::steady_clock::now();
            }
            if (std::chrono::steady_clock::now() - m_shownAt < std::chrono::milliseconds(300))
                return;
            std::fprintf(stderr, "walk: %s\n", step.what);
        }
        if (m_nKey < step.keys.size()) {
            wxUIActionSimulator simulator;
            // Without a window manager the keyboard goes to the window under the pointer.
            if (m_nKey == 0)
                simulator.MouseMove(ActiveWindow().GetScreenRect().GetTopLeft() + wxPoint(6, 6));
            simulator.Char(step.keys[m_nKey].first, step.keys[m_nKey].second);
            ++m_nKey;
            return;
        }
        ++m_nStep;
        m_nKey = 0;
        m_stepStart = std::chrono::steady_clock::now();
    }

    static wxWindow& ActiveWindow() {
        for (wxWindow* window : wxTopLevelWindows)
            if (window != &MainFrame() && window->IsShown())
                return *window;
        return MainFrame();
    }

    std::vector<Step> m_steps;
    size_t m_nStep = 0;
    size_t m_nKey = 0;
    bool m_bDone = false;
    bool m_bBusy = false;
    std::string m_failed;
    std::chrono::steady_clock::time_point m_stepStart;
    wxWindow* m_pLastActive = nullptr;
    std::chrono::steady_clock::time_point m_shownAt;
};

template <class Window> Window* Shown() {
    return ShownWindow<Window>();
}

// The view's control that holds the keyboard focus (a box's field counts as its box).
wxWindow* FocusedControl() {
    wxWindow* focus = wxWindow::FindFocus();
    while (focus && focus->GetParent() && focus->GetParent() != MainView().SourceBox()->GetParent())
        focus = focus->GetParent();
    return focus;
}

// Whether the check box of a shown dialog is ticked.
template <class Dialog> bool Ticked(int id) {
    Dialog* dialog = Shown<Dialog>();
    auto* box = dialog ? wxDynamicCast(dialog->FindWindow(id), wxCheckBox) : nullptr;
    return box && box->GetValue();
}

bool Idle() {
    return !MainView().IsRunning() && wxTopLevelWindows.size() >= 1 && !Shown<wxDialog>() &&
           !Shown<wxPreviewFrame>();
}

} // namespace

// The whole job with the keyboard alone: both folders and a filter typed, Recurse ticked, the comparison,
// moving through the list, untagging and tagging, synchronising through its dialog and a replace prompt,
// deleting a tagged file, and the Options dialog and the report opened and closed.
TEST(KeyboardWalkKeys, TheWholeJobWithKeysAlone) {
    TestTree tree;
    tree.file("src/copy.txt", 1600000100);
    tree.file("dst/copy.txt", 1600000000);
    tree.file("src/gone.txt", 1600000000);
    tree.file("src/skipped.dat", 1600000000);
    tree.file("src/sub/deep.txt", 1600000000);
    tree.file("dst/sub/deep.txt", 1600000000);
    CHeaderView& view = MainView();
    CFileListCtrl& list = FileList();
    if (!RunsAlone())
        view.SourceBox()->SetFocus();
    view.SourceBox()->SetValue("");
    view.TargetBox()->SetValue("");
    view.RecurseCheck()->SetValue(false);
    list.m_nCurrentRow = -1;
    RunEventsFor(std::chrono::milliseconds(200));
    const std::string source = tree.path("src"), target = tree.path("dst");
    auto row = [](const char* name) { return FindRow(name, name[0] == 'g' ? "" : name); };

    KeyWalk walk(std::vector<Step>{
        {"the keyboard in the Source box", [&] { return FocusedControl() == view.SourceBox(); },
         Typed(source)},
        {"the source typed", [&] { return view.SourceBox()->GetValue() == source; }, Keys({WXK_TAB})},
        {"the Target box", [&] { return FocusedControl() == view.TargetBox(); }, Typed(target)},
        {"the target typed", [&] { return view.TargetBox()->GetValue() == target; }, Keys({WXK_TAB})},
        {"the File-type box", [&] { return FocusedControl() == view.FileTypesBox(); },
         Keys({WXK_HOME, WXK_END}, wxMOD_SHIFT)},
        {"the filter selected", [] { return true; }, Typed("*.txt")},
        {"the filter typed", [&] { return view.FileTypesBox()->GetValue() == "*.txt"; },
         Keys({WXK_TAB, WXK_TAB, WXK_TAB})},
        {"the check box", [&] { return FocusedControl() == view.RecurseCheck(); }, Keys({WXK_SPACE})},
        {"Recurse ticked", [&] { return view.RecurseCheck()->GetValue(); }, Keys({WXK_F5})},
        {"the comparison", [&] { return Idle() && ListRows().GetItemCount() == 5; }, Keys({WXK_TAB})},
        {"the list", [&] { return FocusedControl() == &list; }, Keys({WXK_HOME})},
        {"the first row", [&] { return list.m_nCurrentRow == 0; }, Keys({WXK_DOWN})},
        // The top folder row, then copy.txt, then gone.txt.
        {"the second row", [&] { return list.m_nCurrentRow == 1; }, Keys({WXK_DOWN})},
        {"gone.txt current", [&] { return list.m_nCurrentRow == row("gone.txt"); }, Keys({WXK_SPACE})},
        {"gone.txt untagged", [&] { return ListRows().GetTagMark(row("gone.txt")) == TAG_OFF; },
         Keys({WXK_SPACE})},
        {"gone.txt tagged again", [&] { return ListRows().IsTagged(row("gone.txt")); }, Keys({WXK_SPACE})},
        {"gone.txt untagged for the copy",
         [&] { return !ListRows().IsTagged(row("gone.txt")); },
         {{'f', wxMOD_ALT}, {'s', 0}}},
        // Nothing is ticked yet, so OK cannot be pressed and the dialog opens on the copies to the target:
        // tick them, on to "Confirm overwrites" (the other direction has nothing to copy and is passed
        // over), tick it, back to OK.
        {"the Confirm Synchronize dialog", [] { return Shown<CConfirmSynchronizeDlg>() != nullptr; },
         Keys({WXK_SPACE})},
        {"the copies to the target ticked", [] { return Ticked<CConfirmSynchronizeDlg>(IDC_TO_TARGET); },
         Keys({WXK_TAB, WXK_SPACE})},
        {"Confirm overwrites ticked", [] { return Ticked<CConfirmSynchronizeDlg>(IDC_CONFIRM); },
         Keys({WXK_TAB, WXK_TAB, WXK_TAB}, wxMOD_SHIFT)},
        {"back on OK", [] { return Shown<CConfirmSynchronizeDlg>() != nullptr; }, Keys({WXK_RETURN})},
        // The prompt's default answer is No: Yes by its key.
        {"the replace prompt", [] { return Shown<CQuestionDlg>() != nullptr; }, {{'y', wxMOD_ALT}}},
        {"the copy and the new comparison",
         [&] {
             return Idle() && ListRows().GetItemCount() == 5 && row("copy.txt") >= 0 &&
                    ListRows().GetMarkText(row("copy.txt")) == "=";
         },
         {{'f', wxMOD_ALT}, {WXK_DOWN, 0}, {WXK_DOWN, 0}, {WXK_RETURN, 0}}},
        // The Delete dialog opens on OK: Tab to the deletions from the source, tick them, back to OK.
        {"the Confirm Delete dialog", [] { return Shown<CConfirmDeleteDlg>() != nullptr; },
         Keys({WXK_TAB, WXK_TAB, WXK_SPACE})},
        {"From source ticked",
         [] { return Ticked<CConfirmDeleteDlg>(IDC_FROM_SOURCE); },
         {{WXK_TAB, wxMOD_SHIFT}, {WXK_TAB, wxMOD_SHIFT}, {WXK_RETURN, 0}}},
        {"the deletion",
         [&] { return Idle() && !std::filesystem::exists(tree.path("src/gone.txt")); },
         {{'t', wxMOD_ALT}, {'o', 0}}},
        {"the Options dialog", [] { return Shown<COptionsDlg>() != nullptr; }, Keys({WXK_ESCAPE})},
        {"the Options dialog closed", [] { return Idle(); }, {{'f', wxMOD_ALT}, {'v', 0}}},
        {"the report", [] { return Shown<wxPreviewFrame>() != nullptr; }, Keys({WXK_ESCAPE})},
        {"the report closed", [] { return Idle(); }, {}},
    });
    EXPECT_EQ(walk.Run(), "") << "the walk stopped waiting for that; Source box: "
                              << view.SourceBox()->GetValue()
                              << ", Target box: " << view.TargetBox()->GetValue()
                              << ", File-type box: " << view.FileTypesBox()->GetValue();
    EXPECT_EQ(view.FileTypesBox()->GetValue(), "*.txt");
    EXPECT_TRUE(view.RecurseCheck()->GetValue());
    EXPECT_EQ(std::filesystem::last_write_time(tree.path("dst/copy.txt")),
              std::filesystem::last_write_time(tree.path("src/copy.txt")))
        << "the newer copy was synchronised";
    EXPECT_FALSE(std::filesystem::exists(tree.path("dst/gone.txt"))) << "untagged, so not copied";
    EXPECT_TRUE(std::filesystem::exists(tree.path("src/skipped.dat"))) << "outside the filter, not deleted";
}
