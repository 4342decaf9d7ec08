#include "ui/view/file_icons.h"

#include "core/system/path_join.h"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <map>
#include <utility>

namespace {

// Content type and scale to the icon drawn for it.
std::map<std::pair<std::string, int>, wxBitmap>& IconCache() {
    static std::map<std::pair<std::string, int>, wxBitmap> cache;
    return cache;
}

wxBitmap LookUpThemeIcon(GIcon* icon, int size, int scale) {
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    if (!theme)
        return wxBitmap();
    GtkIconInfo* info =
        gtk_icon_theme_lookup_by_gicon_for_scale(theme, icon, size, scale, GTK_ICON_LOOKUP_FORCE_SIZE);
    if (!info)
        return wxBitmap();
    GdkPixbuf* pixbuf = gtk_icon_info_load_icon(info, nullptr);
    g_object_unref(info);
    if (!pixbuf)
        return wxBitmap();
    wxBitmap bitmap(pixbuf); // takes the reference
    if (scale > 1)
        bitmap.SetScaleFactor(scale);
    return bitmap;
}

} // namespace

wxBitmap GetFileIcon(const std::string& folder, const std::string& name, int size, double scale) {
    std::string path = folder;
    if (!name.empty()) {
        AppendBackslash(path);
        path += name;
    }
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info =
        g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE "," G_FILE_ATTRIBUTE_STANDARD_ICON,
                          G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    g_object_unref(file);
    if (!info)
        return wxBitmap();
    const char* type = g_file_info_get_content_type(info);
    int intScale = scale > 1.0 ? static_cast<int>(scale + 0.5) : 1;
    auto key = std::make_pair(std::string(type ? type : ""), intScale * 1000 + size);
    auto found = IconCache().find(key);
    if (found != IconCache().end()) {
        g_object_unref(info);
        return found->second;
    }
    wxBitmap bitmap;
    if (GIcon* icon = g_file_info_get_icon(info))
        bitmap = LookUpThemeIcon(icon, size, intScale);
    g_object_unref(info);
    IconCache().emplace(key, bitmap);
    return bitmap;
}
