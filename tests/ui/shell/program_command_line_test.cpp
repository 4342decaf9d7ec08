#include "core/shell/command_line.h"
#include "tests/support/temporary_folder.h"
#include "tests/ui/support/program_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

// The real program's command line: GTK takes its own options, as every GTK program lets it, and the
// program answers the rest.

namespace {

std::string FileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

struct Answered {
    int status = -1;
    std::string output;
    std::string error;
};

// Runs the program with the arguments from a terminal without a display (DISPLAY and WAYLAND_DISPLAY
// unset) and waits for it.
Answered RunOnTerminal(const std::vector<std::string>& arguments) {
    TemporaryFolder folder("quendril-command-line");
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(QUENDRIL_PROGRAM) + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " >'" + folder.Path() + "/out' 2>'" + folder.Path() + "/err' </dev/null";
    Answered answered;
    const int status = std::system(command.c_str());
    answered.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    answered.output = FileText(folder.Path() + "/out");
    answered.error = FileText(folder.Path() + "/err");
    return answered;
}

} // namespace

TEST(ProgramCommandLine, TheToolkitsOptionsAreTakenAndAnythingElseIsStillAUsageError) {
    const std::string usage = "Usage: quendril [--help | --version]";
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string firstOutputLine;
        std::string firstErrorLine;
    } cases[] = {
        {{"--class=Other", "--version"}, 0, std::string("Quendril ") + ProgramVersion(), ""},
        {{"--name=other", "--display=:9", "--help"}, 0, usage, ""},
        {{"--g-fatal-warnings", "--display", ":9", "-h"}, 0, usage, ""},
        {{"--class=Other", "--frobnicate"}, 2, "", "quendril: unknown option '--frobnicate'"},
        {{"--frobnicate", "--class=Other"}, 2, "", "quendril: unknown option '--frobnicate'"},
        {{"--name=other", "/home/me/folder"}, 2, "", "quendril: unexpected argument '/home/me/folder'"},
        {{"--version", "--name=other"}, 0, std::string("Quendril ") + ProgramVersion(), ""},
        {{"--name=other"},
         1,
         "",
         "quendril: no display to open the window on (DISPLAY is not set); start it from a desktop session."},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += argument + " ";
        const Answered answered = RunOnTerminal(c.arguments);
        EXPECT_EQ(answered.status, c.status) << shown << answered.error;
        EXPECT_EQ(FirstLine(answered.output), c.firstOutputLine) << shown;
        EXPECT_EQ(FirstLine(answered.error), c.firstErrorLine) << shown;
    }
}

// The window opens on the display that --display names, whatever DISPLAY says, under the name and class
// that --name and --class give it; and with --g-fatal-warnings it opens too, since GTK starts once, with
// the window, and warns of nothing on the way.
TEST(Restarts, TheWindowOpensOnTheDisplayAndUnderTheClassThatTheToolkitsOptionsGive) {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display);
    TemporaryFolder settings("quendril-toolkit-options");
    {
        ProgramProcess program(
            settings.Path(), {{"DISPLAY", ":1999"}},
            {"--display=" + std::string(display), "--name=quendril-check", "--class=QuendrilCheck"});
        ASSERT_TRUE(program.WaitForWindow()) << "no window; the program ended with " << program.EndText();
        EXPECT_EQ(program.WindowClass(), "quendril-check\nQuendrilCheck");
        EXPECT_TRUE(program.Close()) << program.EndText();
    }
    ProgramProcess program(settings.Path(), {}, {"--g-fatal-warnings", "--class=QuendrilCheck"});
    ASSERT_TRUE(program.WaitForWindow()) << "no window; the program ended with " << program.EndText();
    EXPECT_EQ(program.WindowClass(), "quendril\nQuendrilCheck");
    EXPECT_TRUE(program.Close()) << program.EndText();
}
