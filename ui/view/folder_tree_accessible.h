#pragma once

class wxTreeCtrl;

// The folder picker's tree as a tree of rows on the accessibility bus: one row per folder shown (those
// under folded folders are not), named by the folder, the current one selected and focused, each
// expandable folder expanded or not. A screen reader is told when the current folder moves.
void MakeFolderTreeAccessible(wxTreeCtrl& tree);
