// Builds the parts of the main frame (each module's own creation routine)
// and lets them complete the front-end table.
#pragma once

class qt_main_frame;

void qt_frame_build_parts(qt_main_frame* frame);

// Connects the parts with the frame once all are built: the toolbar's
// commands and the frame's own menu targets through the menus' dispatcher,
// the popups the frame fills, the idle work, and the panes' preferences in
// the main window's preference manager.
void qt_frame_connect_parts(qt_main_frame* frame);
// The Results and Command windows' fonts from their font records (at start-up)
// and the parts' preferences saved at exit (those fonts, the Results colours
// and table copy option).
void qt_frame_load_parts_prefs();
void qt_frame_save_parts_prefs();
