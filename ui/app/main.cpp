#include "core/system/open_file_limit.h"
#include "core/system/termination_signals.h"
#include "ui/shell/folder_compare_app.h"

#include <cstdio>
#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(CFolderCompareApp);

int main(int argc, char** argv) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        std::fputs("quendril: no display to open the window on (DISPLAY is not set); start it from a desktop "
                   "session.\n",
                   stderr);
        return 1;
    }
    RaiseOpenFileLimit();
    const int status = wxEntry(argc, argv);
    return TerminationRequested() ? TerminationExitStatus() : status;
}
