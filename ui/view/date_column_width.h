#pragma once

class CFileListCtrl;

// The first width of the list's date columns where none is stored: the default, or more where the widest date
// text of the user's locale (short or long dates, as the options choose) needs more in the list's font.
int FirstDateColumnWidth(const CFileListCtrl& list);
