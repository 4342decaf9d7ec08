#pragma once

#include <cstdint>

// The colours of the file list's texts, chosen against the theme's colours so that every text can be read.
// No toolkit here: the list control reads the theme's colours and draws with these.

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// The usual reading threshold for normal text.
inline constexpr double kMinimumTextContrast = 4.5;

// The relative luminance of a colour (0 black to 1 white) and the contrast of two colours (1 to 21), as the
// web's accessibility guidelines define them.
double RelativeLuminance(Rgb colour);
double ContrastRatio(Rgb first, Rgb second);

// A list background that light text stands out from better than dark text.
bool IsDarkBackground(Rgb background);

struct ListTextColours {
    Rgb same;     // rows whose copies are the same: black
    Rgb toTarget; // the source copy is newer: blue
    Rgb toSource; // the target copy is newer: red
    Rgb folder;   // folder rows, on their band: black
};

// On a light list background black, blue (0, 0, 255) and red (255, 0, 0), as they have always been. On a dark
// one, "black" becomes the theme's list text and blue and red lighter shades of the same hues, each made just
// light enough to stand out from its row's background (the list's, or the folder rows' band) by the
// threshold; white where even white does not.
ListTextColours ListTextColoursFor(Rgb listBackground, Rgb listText, Rgb folderBand);

// The colour mixed with white just enough to reach the contrast against the background.
Rgb LightenedUntilContrast(Rgb colour, Rgb background, double contrast = kMinimumTextContrast);
