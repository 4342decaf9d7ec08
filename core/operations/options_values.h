#pragma once

#include <cstdint>

// The Options dialog's data without the dialog: its three members, how they are read from and written to
// the Options group, and how they are exchanged with the dialog's controls.

// The dialog's members, with the values it is constructed with.
struct OptionsValues {
    std::int32_t m_bSuppressIcons = 0;
    std::int32_t m_bLongDates = 0;
    std::int32_t m_nFilter = -1; // the selected filter button, -1 for none
};

// What the dialog's controls show: the two check boxes and the selected filter button ("All", "Matching
// only", "Unmatched only" from 0; -1 for none).
struct OptionsControls {
    bool suppressIcons = false;
    bool longDates = false;
    int filterButton = -1;
    bool operator==(const OptionsControls&) const = default;
};

inline constexpr int kFilterButtonCount = 3;

// Reads "Suppress Icons", "Long dates" and "Filter setting", in this order; absent values read as 0.
OptionsValues ReadOptionsValues();
// Writes the three values in the same order; a filter of -1 is stored as 0xFFFFFFFF.
void WriteOptionsValues(const OptionsValues& values);

// Check box exchange. Opening: a member below 0 or above 2 counts as 0, and since the box has only two
// states any other non-zero member ticks it. Closing: 1 for ticked, 0 for clear.
bool CheckBoxTicked(std::int32_t member);
std::int32_t CheckBoxMember(bool ticked);

// The Options dialog's two boxes stand for values that the file list and the comparison take as set when
// they are non-zero, so the boxes show any non-zero value ticked: what the dialog shows is what is in force.
bool StoredFlagTicked(std::int32_t member);

// Radio group exchange. Opening: the button whose number equals the member is selected, so a member
// outside 0 to 2 selects none. Closing: the number of the selected button, -1 when none is.
int SelectedFilterButton(std::int32_t member);
std::int32_t FilterMember(int selectedButton);

OptionsControls ControlsFromValues(const OptionsValues& values);
OptionsValues ValuesFromControls(const OptionsControls& controls);

// Ends the dialog: on OK the members taken from the controls are written and returned; on Cancel nothing
// is written and the values read before the dialog come back unchanged. The file list's icon choice is the
// result's m_bSuppressIcons either way.
OptionsValues CloseOptionsDialog(const OptionsValues& opened, const OptionsControls& closed, bool ok);
