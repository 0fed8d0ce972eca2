// The window steps of start-up, in the order the application object takes
// them: the recent-file lists, the document kinds, the main frame, the
// docking layout "NormalLayout", the preference managers' LoadPrefs; then
// the main window is shown. A front end without windows answers each step
// with GUI_NO_WINDOW and nothing is shown.
#pragma once

// automation: started by an automation client (placements keep graph
// frames off the screen). Returns 0 when the windows were set up, else
// GUI_NO_WINDOW.
int gui_startup_windows(int automation);
