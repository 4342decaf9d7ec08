#pragma once

class CHeaderView;
class FileRowStore;
class wxWindow;

// Opens the report of the rows in a print preview window over parent. The window has no Print button, as
// no print job is ever started, and it keeps the program's other windows disabled while it is open, so the
// rows stay as it shows them.
void ShowReportPreview(wxWindow* parent, const FileRowStore& rows);

// Print Preview's state rule: after a finished comparison and outside a run, when Synchronize Folders is.
bool CanShowReportPreview(const CHeaderView& view);
