#pragma once

#include "core/view/view_controls.h"

#include <array>

// Where the view's controls, captions and top band go for a client size. Across, the view is cut in fifths:
// the Source box and its "..." button take the first two, the File-type box and the check box the middle
// one, the Target box and its button the last two, each with a margin of 5 pixels. Down, the rows stack from
// heights measured on the running toolkit.

struct ControlRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ControlRect&) const = default;
};

// Heights the window code measures; the defaults are the pixel sizes the layout was first drawn with, which
// put the boxes at y 18, the buttons at 19, the check box and status texts at 47 and the file list at 67.
struct ViewMetrics {
    int captionHeight = 18; // the caption line above the boxes, with its spacing
    int boxHeight = 22;     // a history box with its list closed
    int buttonHeight = 20;  // a "..." button
    int lineHeight = 15;    // the check box and a status text
};

struct ViewLayout {
    std::array<ControlRect, kViewControlCount> controls; // indexed by ViewControl, which is the move order
    const ControlRect& operator[](ViewControl control) const { return controls[static_cast<int>(control)]; }

    // The painted band above the file list: captions at captionTop, a highlight line across at separatorY,
    // the band's face colour from 0 to bandHeight (its lower part lies under the file list).
    int captionTop = 0;
    int sourceCaptionX = 0;
    int fileTypesCaptionX = 0;
    int targetCaptionX = 0;
    int separatorY = 0;
    int bandHeight = 0;
};

// A fifth of the client width, truncated.
int ViewFifth(int clientWidth);

// Widths and heights that would come out negative in a very small view are 0, since the toolkit reads a
// negative size as "keep the current one" or rejects it.
ViewLayout LayOutView(int clientWidth, int clientHeight, const ViewMetrics& metrics = {});
