// The Review, Variables and Properties panes of the main frame.
#pragma once

class qt_main_frame;
class qt_review_pane;
class qt_variables_pane;
class qt_properties_pane;

// Creates the three panes and puts them into their docking panes.
void qt_panes_build(qt_main_frame* frame);
// The main frame's panes, or null before they are built.
qt_review_pane* qt_review();
qt_variables_pane* qt_variables();
qt_properties_pane* qt_properties();
