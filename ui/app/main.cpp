#include "core/shell/command_line.h"
#include "core/system/open_file_limit.h"
#include "core/system/termination_signals.h"
#include "ui/common/user_language.h"
#include "ui/shell/assertion_log.h"
#include "ui/shell/folder_compare_app.h"
#include "ui/shell/toolkit_options.h"

#include <wx/init.h>
#include <wx/intl.h>

#include <cstdio>
#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(CFolderCompareApp);

namespace {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Options, and a start without a display, are answered on the terminal in the user's language, through a
// console application object that needs no display.
int AnswerOnTerminal(int argc, char** argv) {
    wxApp::SetInitializerFunction(nullptr);
    wxInitializer console(argc, argv);
    UseUserLanguage();
    const CommandLineAnswer answer = AnswerCommandLine(argc, argv);
    if (answer.m_bStartWindow) {
        std::fputs(
            _("quendril: no display to open the window on (DISPLAY is not set); start it from a desktop "
              "session.\n")
                .utf8_str(),
            stderr);
        return 1;
    }
    std::fputs(answer.m_strOutput.c_str(), stdout);
    std::fputs(answer.m_strError.c_str(), stderr);
    return answer.m_nExitStatus;
}

} // namespace

int main(int argc, char** argv) {
    // GTK's own options are the window's; whatever else there is, the terminal answers.
    ToolkitOptions options = FindToolkitOptions(argc, argv);
    const int left = static_cast<int>(options.left.size()) - 1;
    if (left > 1 || !(options.namesDisplay || HasDisplay()))
        return AnswerOnTerminal(left, options.left.data());
    RaiseOpenFileLimit();
#ifdef NDEBUG
    // A user's build never stops to ask about the toolkit's own checks; a developer's build does.
    LogToolkitAssertions();
#endif
    const int status = wxEntry(argc, argv);
    return TerminationRequested() ? TerminationExitStatus() : status;
}
