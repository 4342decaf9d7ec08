#pragma once

// How the main toolbar's buttons look: each drawn by the toolbar's own drawing, in its state (enabled or
// not) and without the pointer over it, and measured against the toolbar's background.

#include "core/view/list_text_colours.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/main_toolbar.h"

#include <gtest/gtest.h>
#include <string>
#include <wx/aui/auibar.h>
#include <wx/dcmemory.h>

// The strongest contrast between a pixel of the button's picture and the toolbar's background there.
inline double ToolPictureContrast(wxAuiToolBar& bar, int id) {
    const wxAuiToolBarItem* item = bar.FindTool(id);
    if (!item)
        return 0;
    wxAuiToolBarItem shown = *item;
    shown.SetState(item->GetState() & wxAUI_BUTTON_STATE_DISABLED);
    const wxRect rect(bar.GetToolRect(id).GetSize());
    wxBitmap background(rect.GetSize(), 24), button(rect.GetSize(), 24);
    for (wxBitmap* bitmap : {&background, &button}) {
        wxMemoryDC dc(*bitmap);
        bar.GetArtProvider()->DrawBackground(dc, &bar, rect);
        if (bitmap == &button)
            bar.GetArtProvider()->DrawButton(dc, &bar, shown, rect);
    }
    const wxImage empty = background.ConvertToImage(), drawn = button.ConvertToImage();
    double strongest = 1;
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            strongest = std::max(
                strongest, ContrastRatio({drawn.GetRed(x, y), drawn.GetGreen(x, y), drawn.GetBlue(x, y)},
                                         {empty.GetRed(x, y), empty.GetGreen(x, y), empty.GetBlue(x, y)}));
    return strongest;
}

// Every disabled button looks dimmed: its picture stands out from the toolbar less than any enabled
// button's does, and less than text needs to be read.
inline void ExpectDisabledToolsLookDisabled() {
    wxAuiToolBar& bar = *MainFrame().m_wndToolBar;
    double weakestEnabled = 21;
    for (int id : kToolbarCommands)
        if (bar.GetToolEnabled(id))
            weakestEnabled = std::min(weakestEnabled, ToolPictureContrast(bar, id));
    int disabled = 0;
    for (int id : kToolbarCommands) {
        if (bar.GetToolEnabled(id))
            continue;
        ++disabled;
        const double contrast = ToolPictureContrast(bar, id);
        EXPECT_LT(contrast, weakestEnabled) << "the disabled button of command " << id << " looks enabled";
        EXPECT_LT(contrast, kMinimumTextContrast) << "the disabled button of command " << id;
    }
    EXPECT_GE(disabled, 2) << "Stop and Print are disabled before a comparison";
}
