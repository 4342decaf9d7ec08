#pragma once

class CFileListCtrl;
class wxWindow;

// Tools > Options: shows the Options dialog on the stored Options values, stores the user's choices when it
// ends with OK, and gives the file list the icon choice (the stored one after Cancel) and repaints it. The
// date format and the filter take effect at the next comparison; a change of date style widens the date
// columns that are too narrow for the new style's dates.
void RunOptionsCommand(wxWindow* parent, CFileListCtrl& list);
