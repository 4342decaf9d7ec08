#pragma once

#include <string>
#include <wx/bitmap.h>

// The desktop theme's small icon for a path: the folder icon for a folder, the icon of its content type for
// a file; an invalid bitmap when the path does not exist or the theme has none. Icons are kept per content
// type and scale, so drawing a screenful of rows asks the file system once per row and the theme once per
// type.
wxBitmap GetFileIcon(const std::string& folder, const std::string& name, int size = 16, double scale = 1.0);
