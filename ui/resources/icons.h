#pragma once

#include <string_view>
#include <wx/bmpbndl.h>

// One of the program's pictures (resources/NAME.svg) at a default size in pixels, sharp at any scale.
// An unknown name gives an empty bundle.
wxBitmapBundle LoadPicture(std::string_view name, int defaultSize = 16);
