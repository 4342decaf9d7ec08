#pragma once

class CFileListCtrl;
class wxWindow;

// Tools > Options: shows the Options dialog on the stored Options values, stores the user's choices when it
// ends with OK, and gives the file list the icon choice (the stored one after Cancel) and repaints it. The
// date format and the filter take effect at the next comparison.
void RunOptionsCommand(wxWindow* parent, CFileListCtrl& list);
