#include "core/shell/help_page.h"

#include "core/shell/program_data.h"
#include "core/system/open_file.h"

#include <string>

const char* HelpPagePath() {
    static const std::string path = ProgramDataFolder() + "/quendril/help.html";
    return path.c_str();
}

bool OpenHelpPage() {
    return OpenWithDefaultApplication(HelpPagePath());
}
