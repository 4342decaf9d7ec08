#include "core/shell/status_pane_widths.h"

#include <gtest/gtest.h>

#include <climits>

TEST(StatusPaneWidths, TwoFifthsOneFifthTwoFifths) {
    using Widths = std::array<int, kStatusPaneCount>;
    const struct {
        int clientWidth;
        Widths widths;
    } cases[] = {
        {1000, {400, 200, 400}}, {999, {399, 199, 399}}, {4, {1, 0, 1}},
        {0, {0, 0, 0}},          {-20, {0, 0, 0}},       {INT_MAX, {858993458, 429496729, 858993458}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusPaneWidths(c.clientWidth), c.widths) << c.clientWidth;
}
