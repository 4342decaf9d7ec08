#include "core/system/open_file.h"

#include <gio/gio.h>

bool OpenWithDefaultApplication(const std::string& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    char* uri = g_file_get_uri(file);
    g_object_unref(file);
    gboolean opened = g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
    g_free(uri);
    return opened;
}
