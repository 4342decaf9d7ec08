#pragma once

#include <string_view>

// The text of one of the program's own resource files (an SVG picture in resources/), by its file name
// without the extension, built into the program; empty when there is none of that name.
std::string_view EmbeddedResource(std::string_view name);
