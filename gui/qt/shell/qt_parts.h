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
// The Results and Command windows' fonts from their font records and the
// Results colours, read in the active preference set (at start-up and when
// the window preferences are loaded; a missing font record gives the
// window's built-in font), and the parts' preferences saved with the window
// preferences (those fonts, the Results colours and table copy option).
void qt_frame_load_parts_prefs();
void qt_frame_save_parts_prefs();
// A font preset of the arrangements: the Results font at the preset's size
// (0 the built-in one) and the Command window's built-in font.
void qt_frame_font_preset(int preset);
// The reset of the window preferences: the Results colour scheme 0 and
// font preset 0, the Command window's built-in font.
void qt_frame_reset_parts_prefs();
