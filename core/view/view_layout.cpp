#include "core/view/view_layout.h"

#include <algorithm>

namespace {

constexpr int kMargin = 5;
constexpr int kButtonWidth = 20;
constexpr int kButtonGap = 5;    // between a box's right end and its button
constexpr int kRowGap = 7;       // between the boxes and the check box row
constexpr int kSeparatorGap = 2; // between the check box row and the highlight line
constexpr int kListGap = 3;      // between the highlight line and the file list
constexpr int kBandUnderList = 8;

ControlRect Rect(int x, int y, int width, int height) {
    return {x, y, std::max(width, 0), std::max(height, 0)};
}

} // namespace

int ViewFifth(int clientWidth) {
    return clientWidth / 5;
}

ViewLayout LayOutView(int clientWidth, int clientHeight, const ViewMetrics& metrics) {
    const int fifth = ViewFifth(clientWidth);
    const int pathWidth = 2 * fifth - 2 * kMargin - kButtonGap - kButtonWidth; // 2·fifth - 35
    const int sourceX = kMargin;
    const int middleX = 2 * fifth + kMargin;
    const int targetX = 3 * fifth + kMargin;

    const int boxTop = metrics.captionHeight;
    const int buttonTop = boxTop + (metrics.boxHeight - metrics.buttonHeight) / 2;
    const int lineTop = boxTop + metrics.boxHeight + kRowGap;
    const int separatorY = lineTop + metrics.lineHeight + kSeparatorGap;
    const int listTop = separatorY + kListGap;

    ViewLayout layout;
    auto place = [&layout](ViewControl control, ControlRect rect) {
        layout.controls[static_cast<int>(control)] = rect;
    };
    place(ViewControl::SourceBox, Rect(sourceX, boxTop, pathWidth, metrics.boxHeight));
    place(ViewControl::SourceButton,
          Rect(2 * fifth - kMargin - kButtonWidth, buttonTop, kButtonWidth, metrics.buttonHeight));
    place(ViewControl::TargetBox, Rect(targetX, boxTop, pathWidth, metrics.boxHeight));
    place(ViewControl::TargetButton,
          Rect(5 * fifth - kMargin - kButtonWidth, buttonTop, kButtonWidth, metrics.buttonHeight));
    place(ViewControl::FileTypesBox, Rect(middleX, boxTop, fifth - 2 * kMargin, metrics.boxHeight));
    place(ViewControl::RecurseCheck, Rect(middleX, lineTop, fifth, metrics.lineHeight));
    place(ViewControl::SourceStatus, Rect(sourceX, lineTop, pathWidth, metrics.lineHeight));
    place(ViewControl::TargetStatus, Rect(targetX, lineTop, pathWidth, metrics.lineHeight));
    place(ViewControl::FileList, Rect(0, listTop, clientWidth, clientHeight - listTop));

    layout.captionTop = 0;
    layout.sourceCaptionX = sourceX;
    layout.fileTypesCaptionX = middleX;
    layout.targetCaptionX = targetX;
    layout.separatorY = separatorY;
    layout.bandHeight = listTop + kBandUnderList;
    return layout;
}
