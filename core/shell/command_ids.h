#pragma once

// Command identifiers of the menu, the accelerator table and the toolbar. wxWidgets reserves identifiers
// from 0x7fff up, so the program's commands are numbered below it; the names are what the code uses.
enum CommandId : int {
    ID_FILE_NEW = 20000, // Compare Folders
    ID_FILE_OPEN,
    ID_FILE_SAVE,
    ID_STOP_COMPARE,
    ID_SYNCHRONIZE,
    ID_DELETE_TAGGED,
    ID_FILE_PRINT,
    ID_FILE_PRINT_PREVIEW,
    ID_FILE_PRINT_SETUP,
    ID_FILE_MRU_FILE1,
    ID_APP_EXIT,
    ID_TAG_ALL,
    ID_TAG_UNMATCHED,
    ID_UNTAG_ALL,
    ID_EDIT_COPY,
    ID_EDIT_PASTE,
    ID_EDIT_CUT,
    ID_EDIT_UNDO,
    ID_VIEW_TOOLBAR,
    ID_VIEW_STATUS_BAR,
    ID_TOOLS_OPTIONS,
    ID_HELP_INDEX,
    ID_HELP_USING,
    ID_HELP,
    ID_DEFAULT_HELP,
    ID_CONTEXT_HELP,
    ID_APP_ABOUT,
    ID_NEXT_PANE,
    ID_PREV_PANE,
    ID_NEXT_DIFFERENCE, // the next row that differs
    ID_PREV_DIFFERENCE,
};

// Status bar panes, left to right.
enum StatusPaneId : int {
    ID_INDICATOR_SOURCE = 101,
    ID_INDICATOR_FILTER = 103,
    ID_INDICATOR_TARGET = 102,
};
