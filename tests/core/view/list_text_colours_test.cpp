#include "core/view/list_text_colours.h"

#include <gtest/gtest.h>
#include <ostream>

static std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

TEST(ListTextColours, ContrastFiguresOfTheUsualColours) {
    const struct {
        Rgb text, background;
        double ratio;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},  {{255, 0, 0}, {255, 255, 255}, 4.0},
        {{0, 0, 255}, {255, 255, 255}, 8.6}, {{0, 0, 0}, {45, 45, 45}, 1.5},
        {{0, 0, 255}, {45, 45, 45}, 1.6},    {{255, 0, 0}, {45, 45, 45}, 3.4},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.text, c.background), c.ratio, 0.05) << c.text << " on " << c.background;
    EXPECT_DOUBLE_EQ(ContrastRatio({10, 20, 30}, {200, 100, 0}), ContrastRatio({200, 100, 0}, {10, 20, 30}));
}

TEST(ListTextColours, LightThemesKeepBlackBlueAndRed) {
    for (Rgb background : {Rgb{255, 255, 255}, Rgb{250, 250, 250}, Rgb{200, 200, 200}}) {
        const ListTextColours colours = ListTextColoursFor(background, {30, 30, 30}, {240, 240, 240});
        EXPECT_EQ(colours.same, (Rgb{0, 0, 0})) << background;
        EXPECT_EQ(colours.toTarget, (Rgb{0, 0, 255})) << background;
        EXPECT_EQ(colours.toSource, (Rgb{255, 0, 0})) << background;
        EXPECT_EQ(colours.folder, (Rgb{0, 0, 0})) << background;
    }
}

// Dark list backgrounds (Adwaita's dark one, a black one, a dark blue one) with a dim list text and a band
// lighter than the list.
TEST(ListTextColours, DarkThemesGetTheListTextAndLighterBlueAndRedThatReachTheThreshold) {
    const struct {
        Rgb background, text, band;
    } themes[] = {
        {{45, 45, 45}, {238, 238, 236}, {53, 53, 53}},
        {{0, 0, 0}, {255, 255, 255}, {60, 60, 60}},
        {{20, 30, 60}, {120, 120, 120}, {70, 70, 90}},
    };
    for (const auto& theme : themes) {
        const ListTextColours colours = ListTextColoursFor(theme.background, theme.text, theme.band);
        for (Rgb text : {colours.same, colours.toTarget, colours.toSource})
            EXPECT_GE(ContrastRatio(text, theme.background), kMinimumTextContrast)
                << text << " on " << theme.background;
        EXPECT_GE(ContrastRatio(colours.folder, theme.band), kMinimumTextContrast) << colours.folder;
        // Blue stays blue and red stays red: only white is mixed in.
        EXPECT_EQ(colours.toTarget.b, 255);
        EXPECT_EQ(colours.toTarget.r, colours.toTarget.g);
        EXPECT_LT(colours.toTarget.r, 200) << "not a lighter blue but nearly white";
        EXPECT_EQ(colours.toSource.r, 255);
        EXPECT_EQ(colours.toSource.g, colours.toSource.b);
        EXPECT_LT(colours.toSource.g, 200) << "not a lighter red but nearly white";
    }
    // A list text that already reads well is the theme's own.
    EXPECT_EQ(ListTextColoursFor({45, 45, 45}, {238, 238, 236}, {53, 53, 53}).same, (Rgb{238, 238, 236}));
}

TEST(ListTextColours, LighteningStopsWhereTheThresholdIsReachedAndAtWhite) {
    const Rgb background{45, 45, 45};
    const Rgb blue = LightenedUntilContrast({0, 0, 255}, background);
    EXPECT_GE(ContrastRatio(blue, background), kMinimumTextContrast);
    // One step less light falls short.
    const Rgb darker{static_cast<std::uint8_t>(blue.r - 2), static_cast<std::uint8_t>(blue.g - 2), 255};
    EXPECT_LT(ContrastRatio(darker, background), kMinimumTextContrast) << blue;
    // A mid-grey background that not even white reaches 4.5:1 against gives white.
    EXPECT_EQ(LightenedUntilContrast({0, 0, 255}, {150, 150, 150}), (Rgb{255, 255, 255}));
}
