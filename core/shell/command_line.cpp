#include "core/shell/command_line.h"

#include "core/system/translation.h"

#include <string_view>

namespace {

std::string UsageLine() {
    return Translate("Usage: quendril [--help | --version]") + "\n";
}

std::string HelpText() {
    return UsageLine() + "\n" +
           Translate("Compares two folder trees and brings them into step, in a window.") + "\n\n" +
           Translate("  -h, --help     show this help and exit") + "\n" +
           Translate("      --version  show the name and version and exit") + "\n\n" +
           Translate("GTK's own options, such as --display=DISPLAY, --class=CLASS and --name=NAME, go to the "
                     "toolkit.") +
           "\n" + Translate("The manual page quendril(1) and the help page of the Help menu tell more.") +
           "\n";
}

std::string VersionText() {
    return std::string("Quendril ") + ProgramVersion() + "\n" +
           Translate("License GPL-3.0-or-later: GNU GPL version 3 or later "
                     "<https://www.gnu.org/licenses/gpl-3.0.html>.") +
           "\n" +
           Translate(
               "This is free software: you are free to change and redistribute it. There is NO WARRANTY, "
               "to the extent permitted by law.") +
           "\n";
}

CommandLineAnswer Answered(std::string output) {
    CommandLineAnswer answer;
    answer.m_bStartWindow = false;
    answer.m_strOutput = std::move(output);
    return answer;
}

CommandLineAnswer UsageError(const std::string& message) {
    CommandLineAnswer answer;
    answer.m_bStartWindow = false;
    answer.m_nExitStatus = 2;
    answer.m_strError = "quendril: " + message + "\n" + UsageLine();
    return answer;
}

} // namespace

const char* ProgramVersion() {
    return QUENDRIL_VERSION;
}

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv) {
    if (argc <= 1)
        return {};
    const std::string_view argument = argv[1] ? argv[1] : "";
    if (argc > 2 && (argument == "--help" || argument == "-h" || argument == "--version"))
        return UsageError(FormatText(Translate("unexpected argument '%s'"), argv[2]));
    if (argument == "--help" || argument == "-h")
        return Answered(HelpText());
    if (argument == "--version")
        return Answered(VersionText());
    if (argument.starts_with("-"))
        return UsageError(FormatText(Translate("unknown option '%s'"), argv[1]));
    return UsageError(FormatText(Translate("unexpected argument '%s'"), argv[1]));
}
