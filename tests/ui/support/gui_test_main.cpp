#include "core/shell/program_data.h"
#include "tests/support/temporary_folder.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/shell/folder_compare_app.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/evtloop.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(CFolderCompareApp);

namespace {

// Under load the toolkit now and then fails to start although the display answers; a fresh process
// started in this one's place gets a few more tries before its tests count as failed.
void StartAgainOrGiveUp(const std::vector<char*>& arguments) {
    const char* tries = std::getenv("QUENDRIL_GUI_TEST_STARTS");
    const int started = tries ? std::atoi(tries) : 0;
    if (started >= 3)
        return;
    std::fprintf(stderr, "the toolkit did not start (attempt %d); starting the test process again\n",
                 started + 1);
    setenv("QUENDRIL_GUI_TEST_STARTS", std::to_string(started + 1).c_str(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    execv("/proc/self/exe", arguments.data());
}

// The tests read the program's own texts in English, in the C.UTF-8 locale, whatever the desktop's language;
// QUENDRIL_TEST_LANGUAGE, when given, becomes LANGUAGE for a run in another language.
void SetTestLanguage() {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C.UTF-8", 1);
    const char* language = std::getenv("QUENDRIL_TEST_LANGUAGE");
    if (language && *language)
        setenv("LANGUAGE", language, 1);
    else
        unsetenv("LANGUAGE");
}

// With --window-manager the tests run on the display that QUENDRIL_WM_DISPLAY names, where a window
// manager runs (scripts/test.sh starts openbox there). False when the flag is given without that display.
bool ChooseDisplay(int& argc, char** argv) {
    auto flag = std::find_if(argv, argv + argc,
                             [](const char* a) { return std::strcmp(a, "--window-manager") == 0; });
    if (flag == argv + argc)
        return true;
    std::copy(flag + 1, argv + argc + 1, flag);
    --argc;
    const char* display = std::getenv("QUENDRIL_WM_DISPLAY");
    if (!display || !*display)
        return false;
    setenv("DISPLAY", display, 1);
    return true;
}

// Skips every test: the display with a window manager is not there.
class NoWindowManagerDisplay : public ::testing::Environment {
public:
    void SetUp() override { GTEST_SKIP() << "QUENDRIL_WM_DISPLAY names no display with a window manager"; }
};

} // namespace

// Each test process starts the real program on a settings folder of its own, runs its tests against the
// running window, then closes the window as a user would.
int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    ::testing::InitGoogleTest(&argc, argv);
    const bool displayChosen = ChooseDisplay(argc, argv);
    // Listing the tests (as the build does to register them) needs no window.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!displayChosen) {
        ::testing::AddGlobalTestEnvironment(new NoWindowManagerDisplay);
        return RUN_ALL_TESTS();
    }
    std::optional<TemporaryFolder> run;
    try {
        run.emplace("quendril-gui");
        run->HoldRun();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    setenv("XDG_CONFIG_HOME", run->Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (run->Path() + "/data").c_str(), 1);
    SetTestLanguage();
    // The help page and the catalogues as the build folder keeps them for build/quendril.
    SetProgramDataFolder(QUENDRIL_TEST_DATA);
    WriteSettingsBeforeStart();
    // A failed toolkit assertion fails the running test instead of opening a dialog that nobody answers.
    wxSetAssertHandler(
        [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
            ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << cond << " in " << func << ": " << msg;
        });
    if (!wxEntryStart(argc, argv)) {
        // The process that starts in this one's place makes a folder of its own.
        run.reset();
        StartAgainOrGiveUp(arguments);
        return 1;
    }
    int result = 1;
    if (wxTheApp->CallOnInit()) {
        // The tests run with an active event loop, as the program's commands do, so that the loops the
        // toolkit runs inside a command (context help, modal dialogs) can dispatch events.
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        result = RUN_ALL_TESTS();
        if (wxWindow* top = wxTheApp->GetTopWindow())
            top->Close(true);
        wxTheApp->Yield(true);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
