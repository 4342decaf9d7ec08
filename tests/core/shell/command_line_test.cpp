#include "core/shell/command_line.h"
#include "core/system/translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CommandLineAnswer Answer(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "quendril");
    return AnswerCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

TEST(CommandLine, OptionsAreAnsweredAndEverythingElseIsAUsageError) {
    const std::string usage = "Usage: quendril [--help | --version]";
    const struct {
        std::vector<const char*> arguments;
        bool startWindow;
        int status;
        std::string firstOutputLine;
        std::string firstErrorLine;
    } cases[] = {
        {{}, true, 0, "", ""},
        {{"--help"}, false, 0, usage, ""},
        {{"-h"}, false, 0, usage, ""},
        {{"--version"}, false, 0, std::string("Quendril ") + ProgramVersion(), ""},
        {{"--frobnicate"}, false, 2, "", "quendril: unknown option '--frobnicate'"},
        {{"-"}, false, 2, "", "quendril: unknown option '-'"},
        {{"--help=yes"}, false, 2, "", "quendril: unknown option '--help=yes'"},
        {{"/home/me/folder"}, false, 2, "", "quendril: unexpected argument '/home/me/folder'"},
        {{"--version", "--help"}, false, 2, "", "quendril: unexpected argument '--help'"},
        {{"100%s %n"}, false, 2, "", "quendril: unexpected argument '100%s %n'"},
    };
    for (const auto& c : cases) {
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        const CommandLineAnswer answer = Answer(c.arguments);
        EXPECT_EQ(answer.m_bStartWindow, c.startWindow) << shown;
        EXPECT_EQ(answer.m_nExitStatus, c.status) << shown;
        EXPECT_EQ(FirstLine(answer.m_strOutput), c.firstOutputLine) << shown;
        EXPECT_EQ(FirstLine(answer.m_strError), c.firstErrorLine) << shown;
        // A usage error says so in one line, then gives the usage.
        if (c.status == 2) {
            EXPECT_EQ(answer.m_strError, c.firstErrorLine + "\n" + usage + "\n") << shown;
        }
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionTheLicence) {
    const std::string help = Answer({"--help"}).m_strOutput;
    for (const char* option : {"-h, --help", "--version", "--display=DISPLAY", "quendril(1)"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(Answer({"--version"}).m_strOutput.find("GPL-3.0-or-later"), std::string::npos);
}

TEST(CommandLine, TextsGoThroughTheTranslationHooks) {
    SetTranslationHooks({[](const char* text) { return "<" + std::string(text) + ">"; },
                         [](const char*, const char* plural, unsigned long) { return std::string(plural); }});
    const CommandLineAnswer answer = Answer({"--bogus"});
    SetTranslationHooks({});
    EXPECT_EQ(answer.m_strError,
              "quendril: <unknown option '--bogus'>\n<Usage: quendril [--help | --version]>\n");
    // Without hooks, English: the singular for exactly one.
    for (unsigned long n : {0ul, 1ul, 2ul})
        EXPECT_EQ(TranslatePlural("file", "files", n), n == 1 ? "file" : "files") << n;
}
