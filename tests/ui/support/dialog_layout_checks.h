#pragma once

// Checks of a dialog as it is shown: every control whole and apart from its neighbours, and the dialog
// centred on the main window.

#include "tests/ui/support/gui_test_support.h"
#include "ui/shell/main_frame.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/statbox.h>

// Every shown control lies whole inside its parent (the dialog or a group box), has at least its best
// size, and overlaps none of its siblings.
inline void ExpectControlsWholeAndApart(wxWindow& dialog) {
    std::vector<wxWindow*> parents{&dialog};
    for (wxWindow* child : dialog.GetChildren())
        if (wxDynamicCast(child, wxStaticBox))
            parents.push_back(child);
    for (wxWindow* parent : parents) {
        const wxRect client(parent->GetClientSize());
        std::vector<wxWindow*> shown;
        for (wxWindow* child : parent->GetChildren())
            if (child->IsShown())
                shown.push_back(child);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const wxRect rect = shown[i]->GetRect();
            const wxString name = shown[i]->GetLabel();
            EXPECT_TRUE(client.Contains(rect)) << name << " sticks out of its box";
            EXPECT_GE(rect.width, shown[i]->GetBestSize().x) << name << " is cut";
            EXPECT_GE(rect.height, shown[i]->GetBestSize().y) << name << " is cut";
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(rect.Intersects(shown[j]->GetRect()))
                    << name << " overlaps " << shown[j]->GetLabel();
        }
    }
}

// The dialog's centre lies within a pixel of the main window's.
inline void ExpectCentredOnMainWindow(wxWindow& dialog, const std::string& what) {
    const wxPoint centre = dialog.GetScreenRect().GetPosition() + dialog.GetSize() / 2;
    const wxPoint frameCentre = MainFrame().GetScreenRect().GetPosition() + MainFrame().GetSize() / 2;
    EXPECT_LE(std::abs(centre.x - frameCentre.x), 1) << what << " centred at " << centre.x << "," << centre.y;
    EXPECT_LE(std::abs(centre.y - frameCentre.y), 1) << what << " centred at " << centre.x << "," << centre.y;
}
