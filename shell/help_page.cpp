#include "shell/help_page.h"

#include "platform/open_file.h"

#include <initializer_list>
#include <sys/stat.h>

const char* HelpPagePath() {
    struct stat info;
    for (const char* path : {QUENDRIL_INSTALLED_HELP, QUENDRIL_SOURCE_HELP})
        if (stat(path, &info) == 0)
            return path;
    return QUENDRIL_INSTALLED_HELP;
}

bool OpenHelpPage() { return OpenWithDefaultApplication(HelpPagePath()); }
