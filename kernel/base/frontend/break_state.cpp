// Break requests from the keyboard, the menus and the other sources.
#include "kernel/base/frontend/break_state.h"

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"

// Runs in a signal handler too: it only stores two words.
void gui_signal_break()
{
    g_break.pending = g_break.allowed;
    g_break.deferred = g_break.defer_mode;
}

// Runs in a signal handler too.
void gui_signal_end()
{
    g_break.ending = 1;
    gui_signal_break();
}

void gui_request_break()
{
    if (!g_break.allowed) {
        gui_message_box(0, "Break disallowed at this time", 0);
        return;
    }
    gui_signal_break();
}

void gui_force_break()
{
    g_break.pending = 1;
    g_break.deferred = 1;
}
