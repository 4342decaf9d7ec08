#include "core/shell/help_page.h"

#include "core/system/open_file.h"

#include <initializer_list>
#include <sys/stat.h>

const char* HelpPagePath() {
    struct stat info;
    for (const char* path : {QUENDRIL_INSTALLED_HELP, QUENDRIL_SOURCE_HELP})
        if (stat(path, &info) == 0)
            return path;
    return QUENDRIL_INSTALLED_HELP;
}

bool OpenHelpPage() {
    return OpenWithDefaultApplication(HelpPagePath());
}
