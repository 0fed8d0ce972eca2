// The window steps of start-up through the front end's table.
#include "gui/shell/startup_windows.h"

#include "gui/models/shell/placement.h"
#include "kernel/base/frontend/bridge.h"

// Runs the front end's start-up steps in array order, with the automation flag stored beforehand,
// and shows the main window only when each step returned 0.
int gui_startup_windows(int automation)
{
    const gui_frontend* fe = gui_frontend_current();
    if (!fe->startup_step) return GUI_NO_WINDOW;
    g_gui_win.automation = automation ? 1 : 0;
    static const int steps[] = {GUI_STEP_RECENT_FILES, GUI_STEP_DOC_KINDS, GUI_STEP_MAIN_FRAME,
                                GUI_STEP_LAYOUT, GUI_STEP_LOAD_PREFS};
    int answer = 0;
    // A failed step does not end the loop: later ones still run.
    for (int step : steps)
        if (fe->startup_step(step) != 0) answer = GUI_NO_WINDOW;
    if (answer == 0) gui_show_main(GUI_SHOW_NORMAL);
    return answer;
}
