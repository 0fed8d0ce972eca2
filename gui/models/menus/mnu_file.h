// Menu-definition files: orvex12.mnu along the ado-path adds the submenus,
// items and separators of the Data, Graphics, Statistics, User, Import and
// Export menus through the user-menu table each time the menu bar is built.
#pragma once

enum {
    MNU_LINE_MAX = 1007,    // longest line read
    MNU_DESC_MAX = 79,      // longest caption or tag kept
    MNU_ACTION_MAX = 503,   // longest action text kept
    MNU_INCLUDE_LEVELS = 10,  // the outermost file and nine nested includes
    MNU_INCLUDE_NAME_MAX = 32 // longer include names are reported (and used)
};

// Where the loader's reports go: the lines of one message box (error icon,
// titled "Orvex"). Null: gui_task_dialog shows them.
using mnu_report_fn = void (*)(const char* text);

// Builds the user menus from orvex12.mnu found along the ado-path, after the
// menu bar's named menus are registered: 0 when the load ended without a
// reported error (no file at all is none: the menus stay empty), else 1
// (what was added before the error stays).
int mnu_load(mnu_report_fn report);
