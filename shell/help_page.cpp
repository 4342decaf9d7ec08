#include "shell/help_page.h"

#include <gio/gio.h>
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
    // Opened through GIO with the page's URI: no shell and no command line are involved.
    GFile* file = g_file_new_for_path(HelpPagePath());
    char* uri = g_file_get_uri(file);
    g_object_unref(file);
    gboolean opened = g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
    g_free(uri);
    return opened;
}
