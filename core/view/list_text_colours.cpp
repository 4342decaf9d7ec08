#include "core/view/list_text_colours.h"

#include <algorithm>
#include <cmath>

namespace {

double LinearChannel(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The colour a part of the way from itself to white: 0 leaves it, 1 is white. The hue stays.
Rgb MixedWithWhite(Rgb colour, double part) {
    auto mix = [part](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::lround(c + (255 - c) * part));
    };
    return {mix(colour.r), mix(colour.g), mix(colour.b)};
}

} // namespace

double RelativeLuminance(Rgb colour) {
    return 0.2126 * LinearChannel(colour.r) + 0.7152 * LinearChannel(colour.g) +
           0.0722 * LinearChannel(colour.b);
}

double ContrastRatio(Rgb first, Rgb second) {
    const double a = RelativeLuminance(first), b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool IsDarkBackground(Rgb background) {
    return ContrastRatio(background, {255, 255, 255}) > ContrastRatio(background, {0, 0, 0});
}

Rgb LightenedUntilContrast(Rgb colour, Rgb background, double contrast) {
    if (ContrastRatio(colour, background) >= contrast)
        return colour;
    // Lighter is always more contrast on a dark background: the least part of white that is enough.
    double low = 0, high = 1;
    for (int step = 0; step < 12; ++step) {
        const double middle = (low + high) / 2;
        (ContrastRatio(MixedWithWhite(colour, middle), background) >= contrast ? high : low) = middle;
    }
    return MixedWithWhite(colour, high);
}

ListTextColours ListTextColoursFor(Rgb listBackground, Rgb listText, Rgb folderBand) {
    if (!IsDarkBackground(listBackground))
        return {{0, 0, 0}, {0, 0, 255}, {255, 0, 0}, {0, 0, 0}};
    return {
        LightenedUntilContrast(listText, listBackground), LightenedUntilContrast({0, 0, 255}, listBackground),
        LightenedUntilContrast({255, 0, 0}, listBackground), LightenedUntilContrast(listText, folderBand)};
}
