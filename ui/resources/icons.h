#pragma once

#include <string_view>
#include <wx/bmpbndl.h>
#include <wx/colour.h>

// One of the program's pictures (resources/NAME.svg) at a default size in pixels, sharp at any scale.
// An unknown name gives an empty bundle.
wxBitmapBundle LoadPicture(std::string_view name, int defaultSize = 16);

// The same with its black drawn in another colour, for a picture that must stand out from a background
// the theme chooses.
wxBitmapBundle LoadPictureInColour(std::string_view name, const wxColour& ink, int defaultSize = 16);

// A picture as a disabled control shows it, on any background: grey and half see-through, as the toolkit
// dims its own.
wxBitmapBundle DimmedPicture(const wxBitmapBundle& picture);
