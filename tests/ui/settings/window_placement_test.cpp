#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "core/settings/window_placement_rules.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/shell/main_frame.h"

#include <gtest/gtest.h>
#include <wx/display.h>

// Without a window manager the X server places and sizes the frame exactly as asked, and there is no
// maximising or minimising: those paths are tested on the tracker that the frame feeds.

namespace {

void MoveFrameTo(const wxRect& rect) {
    WaitUntilFramed();
    MainFrame().SetSize(rect);
    ASSERT_TRUE(RunEventsUntil([&] { return MainFrame().GetRect() == rect; })) << "frame did not move";
}

const SettingsBeforeStart
    kStoredPlacement("WindowPlacement.FirstShowRestoresTheStoredRectangleInsideTheDesktop", [] {
        WriteStoredPlacement(SettingsKeys::Window, {{1100, 100, 1400, 400}, SHOW_NORMAL, 0});
    });

} // namespace

TEST(WindowPlacement, FirstShowRestoresTheStoredRectangleInsideTheDesktop) {
    if (!StartedWithStoredSettings())
        GTEST_SKIP() << "needs a program of its own that starts on stored settings (ctest runs it so)";
    EXPECT_TRUE(RunEventsUntil([] { return MainFrame().GetRect() == wxRect(980, 100, 300, 300); }))
        << "frame is at " << MainFrame().GetRect().x << ", " << MainFrame().GetRect().y;
}

TEST(WindowPlacement, ANormalRectangleRoundTripsThroughTheWindowGroup) {
    const wxRect placed(120, 90, 700, 500);
    MoveFrameTo(placed);
    MainFrame().SavePlacement();
    EXPECT_EQ(ReadStoredPlacement(SettingsKeys::Window),
              (StoredPlacement{{120, 90, 820, 590}, SHOW_NORMAL, 0}));

    MoveFrameTo(wxRect(10, 10, 500, 400));
    MainFrame().RestorePlacement();
    EXPECT_TRUE(RunEventsUntil([&] { return MainFrame().GetRect() == placed; }))
        << "frame is at " << MainFrame().GetRect().x << ", " << MainFrame().GetRect().y;
}

TEST(WindowPlacement, TheStoredRectangleIsPulledInsideTheDesktop) {
    const wxRect desktop = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(desktop, wxRect(0, 0, 1280, 1024)) << "the tests expect Xvfb's 1280x1024 screen";
    const struct {
        const char* what;
        StoredPlacement stored;
        wxRect expected;
    } cases[] = {
        {"past the right edge is moved back", {{1100, 100, 1400, 400}, SHOW_NORMAL, 0}, {980, 100, 300, 300}},
        {"past the left edge is cut", {{-50, 100, 350, 400}, SHOW_NORMAL, 0}, {0, 100, 350, 300}},
        {"past the bottom is moved up", {{100, 900, 500, 1200}, SHOW_NORMAL, 0}, {100, 724, 400, 300}},
        {"a show state of 0 opens normal", {{50, 60, 650, 560}, 0, 0}, {50, 60, 600, 500}},
        {"a show state of 9 opens normal", {{50, 60, 650, 560}, 9, 0}, {50, 60, 600, 500}},
    };
    for (const auto& c : cases) {
        WriteStoredPlacement(SettingsKeys::Window, c.stored);
        MainFrame().RestorePlacement();
        EXPECT_TRUE(RunEventsUntil([&] { return MainFrame().GetRect() == c.expected; })) << c.what;
        EXPECT_TRUE(MainFrame().IsShown()) << c.what;
        EXPECT_FALSE(MainFrame().IsIconized()) << c.what;
    }
}

TEST(WindowPlacement, NothingStoredLeavesTheWindowWhereItIs) {
    MoveFrameTo(wxRect(30, 40, 640, 480));
    WriteStoredPlacement(SettingsKeys::Window, {{0, 0, 0, 0}, SHOW_MAXIMISED, 0});
    MainFrame().RestorePlacement();
    RunEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(MainFrame().GetRect(), wxRect(30, 40, 640, 480));
}

TEST(WindowPlacement, OnlyTheFirstShowingRestoresThePlacement) {
    MoveFrameTo(wxRect(30, 40, 640, 480));
    WriteStoredPlacement(SettingsKeys::Window, {{200, 200, 900, 700}, SHOW_NORMAL, 0});
    MainFrame().Hide();
    MainFrame().Show();
    RunEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(MainFrame().GetRect(), wxRect(30, 40, 640, 480));
}

TEST(NormalRectTracker, KeepsTheRectangleFromBeforeMaximisingAndMinimising) {
    const ScreenRect normal{100, 80, 900, 680};
    const ScreenRect full{0, 0, 1280, 1024};
    const ScreenRect icon{0, 1000, 160, 1024};
    const struct {
        const char* what;
        std::vector<std::pair<ScreenRect, PlacementShowState>> moves;
        ScreenRect atClose;
        PlacementShowState stateAtClose;
        StoredPlacement expected;
    } cases[] = {
        {"closed normal", {{normal, SHOW_NORMAL}}, normal, SHOW_NORMAL, {normal, SHOW_NORMAL, 0}},
        {"closed maximised",
         {{normal, SHOW_NORMAL}, {full, SHOW_MAXIMISED}},
         full,
         SHOW_MAXIMISED,
         {normal, SHOW_MAXIMISED, 0}},
        {"minimised from maximised",
         {{normal, SHOW_NORMAL}, {full, SHOW_MAXIMISED}, {icon, SHOW_MINIMISED}},
         icon,
         SHOW_MINIMISED,
         {normal, SHOW_MINIMISED, kPlacementRestoreToMaximised}},
        {"minimised from normal",
         {{normal, SHOW_NORMAL}, {icon, SHOW_MINIMISED}},
         icon,
         SHOW_MINIMISED,
         {normal, SHOW_MINIMISED, 0}},
        {"maximised, restored and moved",
         {{normal, SHOW_NORMAL}, {full, SHOW_MAXIMISED}, {{50, 50, 850, 650}, SHOW_NORMAL}},
         {50, 50, 850, 650},
         SHOW_NORMAL,
         {{50, 50, 850, 650}, SHOW_NORMAL, 0}},
        {"opened maximised and never normal",
         {{full, SHOW_MAXIMISED}},
         full,
         SHOW_MAXIMISED,
         {full, SHOW_MAXIMISED, 0}},
    };
    for (const auto& c : cases) {
        NormalRectTracker tracker;
        for (const auto& [rect, state] : c.moves)
            tracker.Track(rect, state);
        EXPECT_EQ(tracker.PlacementToSave(c.atClose, c.stateAtClose), c.expected) << c.what;
    }
}
