#pragma once

class CFileListCtrl;

// The widest date text of the user's locale, in short or long dates, in the list's font.
int WidestDateText(const CFileListCtrl& list, bool longDates);

// The first width of the list's date columns where none is stored: the default, or more where the widest date
// text of the user's locale (short or long dates, as the options choose) needs more in the list's font.
int FirstDateColumnWidth(const CFileListCtrl& list);

// After a change of date style: each date column too narrow for the widest date of the new style grows to
// hold it; a wider column keeps its width.
void FitDateColumnsToStyle(CFileListCtrl& list, bool longDates);
