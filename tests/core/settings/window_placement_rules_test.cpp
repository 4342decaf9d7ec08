#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "core/settings/window_placement_rules.h"
#include "tests/support/fresh_settings_store.h"

#include <gtest/gtest.h>

#include <climits>

TEST(WindowPlacementStore, RoundTripsNegativeEdgesAsTwosComplement) {
    FreshSettingsStore store;
    const StoredPlacement placement{{-50, -8, 350, 600}, SHOW_MAXIMISED, kPlacementRestoreToMaximised};
    WriteStoredPlacement(SettingsKeys::Window, placement);

    CRegistryKey key(SettingsKeys::Window);
    EXPECT_EQ(key.ReadDword("left"), 0xFFFFFFCEu);
    EXPECT_EQ(key.ReadDword("top"), 0xFFFFFFF8u);
    EXPECT_EQ(key.ReadDword("right"), 350u);
    EXPECT_EQ(key.ReadDword("bottom"), 600u);
    EXPECT_EQ(key.ReadDword("show"), 3u);
    EXPECT_EQ(key.ReadDword("flags"), 2u);
    EXPECT_EQ(ReadStoredPlacement(SettingsKeys::Window), placement);
}

TEST(WindowPlacementStore, FirstRunAndAllZeroEdgesCountAsNothingStored) {
    FreshSettingsStore store;
    const StoredPlacement firstRun = ReadStoredPlacement(SettingsKeys::Window);
    EXPECT_EQ(firstRun, StoredPlacement{});
    EXPECT_FALSE(HasStoredPlacement(firstRun));

    // Show and flags alone do not make a placement.
    EXPECT_FALSE(HasStoredPlacement({{0, 0, 0, 0}, SHOW_MAXIMISED, kPlacementRestoreToMaximised}));
    // Any one edge does, a negative one included.
    EXPECT_TRUE(HasStoredPlacement({{0, 0, 0, 1}, 0, 0}));
    EXPECT_TRUE(HasStoredPlacement({{-1, 0, 0, 0}, 0, 0}));
    EXPECT_TRUE(HasStoredPlacement({{0, 7, 0, 0}, 0, 0}));
    EXPECT_TRUE(HasStoredPlacement({{0, 0, 7, 0}, 0, 0}));
}

TEST(WindowPlacementStore, ShowStatesOutsideOneToThreeOpenNormal) {
    const struct {
        std::uint32_t stored;
        PlacementShowState applied;
    } cases[] = {{0, SHOW_NORMAL},    {1, SHOW_NORMAL}, {2, SHOW_MINIMISED},
                 {3, SHOW_MAXIMISED}, {4, SHOW_NORMAL}, {0xFFFFFFFF, SHOW_NORMAL}};
    for (const auto& c : cases)
        EXPECT_EQ(ShowStateToApply(c.stored), c.applied) << c.stored;
}

TEST(ClampWindowToDesktop, PushesBackFromTheFarEdgeThenCutsAtTheNearEdge) {
    const ScreenRect screen{0, 0, 1024, 768};
    const struct {
        const char* what;
        ScreenRect window;
        ScreenRect expected;
    } cases[] = {
        {"inside stays", {100, 50, 600, 450}, {100, 50, 600, 450}},
        {"past the right edge is moved", {900, 100, 1200, 400}, {724, 100, 1024, 400}},
        {"past the left edge is cut", {-50, 100, 350, 400}, {0, 100, 350, 400}},
        {"wider than the screen is moved, then cut", {200, 100, 1300, 400}, {0, 100, 1024, 400}},
        {"past the bottom is moved", {100, 600, 400, 900}, {100, 468, 400, 768}},
        {"past the top is cut", {100, -30, 400, 300}, {100, 0, 400, 300}},
        {"taller than the screen is moved, then cut", {100, 100, 400, 1000}, {100, 0, 400, 768}},
        {"both axes at once", {1000, -20, 1100, 800}, {924, 0, 1024, 768}},
        {"exactly the screen stays", {0, 0, 1024, 768}, {0, 0, 1024, 768}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampWindowToDesktop(c.window, screen), c.expected) << c.what;
}

TEST(ClampWindowToDesktop, UsesTheWorkAreaAndSurvivesExtremeStoredEdges) {
    // A work area that starts below a top panel and right of a dock.
    const ScreenRect workArea{64, 32, 1920, 1080};
    EXPECT_EQ(ClampWindowToDesktop({0, 0, 400, 300}, workArea), (ScreenRect{64, 32, 400, 300}));
    EXPECT_EQ(ClampWindowToDesktop({1800, 1000, 2000, 1100}, workArea), (ScreenRect{1720, 980, 1920, 1080}));

    const ScreenRect huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    EXPECT_EQ(ClampWindowToDesktop(huge, {0, 0, 1024, 768}), (ScreenRect{0, 0, 1024, 768}));
}
