#include "core/view/view_layout.h"

#include <gtest/gtest.h>

namespace {

struct Across {
    ViewControl control;
    int x;
    int width;
};

void ExpectAcross(const ViewLayout& layout, std::initializer_list<Across> expected, int clientWidth) {
    for (const Across& e : expected) {
        const ControlRect& r = layout[e.control];
        EXPECT_EQ(r.x, e.x) << "control " << ViewControlId(e.control) << " at width " << clientWidth;
        EXPECT_EQ(r.width, e.width) << "control " << ViewControlId(e.control) << " at width " << clientWidth;
    }
}

} // namespace

TEST(ViewLayout, SplitsTheWidthInFifths) {
    for (int clientWidth : {1000, 1004}) {
        const ViewLayout layout = LayOutView(clientWidth, 500);
        ExpectAcross(layout,
                     {{ViewControl::SourceBox, 5, 365},
                      {ViewControl::SourceButton, 375, 20},
                      {ViewControl::TargetBox, 605, 365},
                      {ViewControl::TargetButton, 975, 20},
                      {ViewControl::FileTypesBox, 405, 190},
                      {ViewControl::RecurseCheck, 405, 200},
                      {ViewControl::SourceStatus, 5, 365},
                      {ViewControl::TargetStatus, 605, 365},
                      {ViewControl::FileList, 0, clientWidth}},
                     clientWidth);
        EXPECT_EQ(layout.sourceCaptionX, 5);
        EXPECT_EQ(layout.fileTypesCaptionX, 405);
        EXPECT_EQ(layout.targetCaptionX, 605);
    }
    // 999 pixels: fifth = 199.
    ExpectAcross(LayOutView(999, 500),
                 {{ViewControl::SourceBox, 5, 363},
                  {ViewControl::SourceButton, 373, 20},
                  {ViewControl::TargetBox, 602, 363},
                  {ViewControl::TargetButton, 970, 20},
                  {ViewControl::FileTypesBox, 403, 189}},
                 999);
}

TEST(ViewLayout, DefaultMetricsGiveTheDrawnRows) {
    const ViewLayout layout = LayOutView(1000, 500);
    const struct {
        ViewControl control;
        int y;
        int height;
    } rows[] = {
        {ViewControl::SourceBox, 18, 22},    {ViewControl::SourceButton, 19, 20},
        {ViewControl::TargetBox, 18, 22},    {ViewControl::TargetButton, 19, 20},
        {ViewControl::FileTypesBox, 18, 22}, {ViewControl::RecurseCheck, 47, 15},
        {ViewControl::SourceStatus, 47, 15}, {ViewControl::TargetStatus, 47, 15},
        {ViewControl::FileList, 67, 433},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(layout[row.control].y, row.y) << ViewControlId(row.control);
        EXPECT_EQ(layout[row.control].height, row.height) << ViewControlId(row.control);
    }
    EXPECT_EQ(layout.captionTop, 0);
    EXPECT_EQ(layout.separatorY, 64);
    EXPECT_EQ(layout.bandHeight, 75);
}

TEST(ViewLayout, RowsFollowMeasuredHeights) {
    // Heights as a desktop theme with larger controls reports them.
    const ViewMetrics measured{.captionHeight = 20, .boxHeight = 34, .buttonHeight = 30, .lineHeight = 22};
    const ViewLayout layout = LayOutView(1000, 600, measured);
    EXPECT_EQ(layout[ViewControl::SourceBox], (ControlRect{5, 20, 365, 34}));
    EXPECT_EQ(layout[ViewControl::TargetButton], (ControlRect{975, 22, 20, 30}));
    EXPECT_EQ(layout[ViewControl::RecurseCheck], (ControlRect{405, 61, 200, 22}));
    EXPECT_EQ(layout.separatorY, 85);
    EXPECT_EQ(layout[ViewControl::FileList], (ControlRect{0, 88, 1000, 512}));
    EXPECT_EQ(layout.bandHeight, 96);
}

TEST(ViewLayout, ATinyViewGetsNoNegativeSizes) {
    // At 100 pixels the boxes are 5 wide; below 88 they would be negative, at 0 everything is.
    EXPECT_EQ(LayOutView(100, 500)[ViewControl::SourceBox].width, 5);
    for (int clientWidth : {50, 0}) {
        const ViewLayout layout = LayOutView(clientWidth, 40);
        for (const ControlRect& r : layout.controls) {
            EXPECT_GE(r.width, 0) << clientWidth;
            EXPECT_GE(r.height, 0) << clientWidth;
        }
        EXPECT_EQ(layout[ViewControl::SourceBox].width, 0);
        EXPECT_EQ(layout[ViewControl::FileList].height, 0);
    }
    EXPECT_EQ(LayOutView(50, 40)[ViewControl::FileTypesBox].width, 0);
    EXPECT_EQ(LayOutView(50, 40)[ViewControl::RecurseCheck].width, 10);
}
