#pragma once

#include <initializer_list>
#include <vector>

class wxCheckBox;
class wxDialog;

// The "Confirm overwrites" / "Confirm deletions" box of both dialogs.
inline constexpr int IDC_CONFIRM = 1005;

// One check box of a confirmation dialog and the picture at its left.
struct ConfirmRow {
    const char* picture; // a resources/ picture name
    int id;
    const char* text; // marked with wxTRANSLATE; empty where the caller sets it at run time
};

// Fills a confirmation dialog: group boxes without captions, one under the other, each holding its rows,
// then OK and Cancel centred below. OK and Cancel come first in the tab order, then the check boxes in the
// order given; OK is the default button and has the focus. Returns the check boxes in the order given.
std::vector<wxCheckBox*> LayOutConfirmDialog(wxDialog& dialog,
                                             std::initializer_list<std::initializer_list<ConfirmRow>> boxes);

// Keeps the dialog's description to its direction boxes: each one's text and whether it is ticked, one a
// line. A screen reader reads the description as the window opens, so that the user hears what OK will
// do before moving to the boxes. Described as the dialog shows and whenever a box is ticked or cleared.
void DescribeDirections(wxDialog& dialog, const std::vector<wxCheckBox*>& directions);

// Fits the dialog to its controls after their texts have changed and centres it on its parent again.
void RefitConfirmDialog(wxDialog& dialog);
