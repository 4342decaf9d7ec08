#include "core/shell/help_page.h"

#include "core/shell/help_text.h"
#include "core/shell/program_data.h"
#include "core/system/open_file.h"

#include <fstream>
#include <sstream>
#include <string>

const char* HelpPagePath() {
    static const std::string path = ProgramDataFolder() + "/quendril/help.html";
    return path.c_str();
}

bool OpenHelpPage() {
    return OpenWithDefaultApplication(HelpPagePath());
}

bool ReadHelpPage(HelpText& page) {
    std::ifstream file(HelpPagePath(), std::ios::binary);
    if (!file)
        return false;
    std::ostringstream html;
    html << file.rdbuf();
    if (file.bad())
        return false;
    page = HelpTextFromPage(html.str());
    return true;
}
