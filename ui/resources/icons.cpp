#include "ui/resources/icons.h"

#include "ui/resources/embedded_resources.h"

#include <string>

wxBitmapBundle LoadPicture(std::string_view name, int defaultSize) {
    std::string_view text = EmbeddedResource(name);
    if (text.empty())
        return {};
    // NanoSVG parses the text in place, so it gets a copy of its own.
    std::string copy(text);
    return wxBitmapBundle::FromSVG(copy.data(), wxSize(defaultSize, defaultSize));
}
