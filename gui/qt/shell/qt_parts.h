// Builds the parts of the main frame (each module's own creation routine)
// and lets them complete the front-end table.
#pragma once

class qt_main_frame;

void qt_frame_build_parts(qt_main_frame* frame);
