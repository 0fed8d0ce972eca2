// Break: raised by Ctrl+C or the pager, parked while Break is disabled.
#include "kernel/base/breakctl.h"

break_state g_break = {1, 0, 0, 0, 0};

void kern_clear_break()
{
    if (g_break.ending) return;
    g_break.pending = 0;
    g_break.deferred = 0;
}

int kern_set_break_enabled(int enable)
{
    int previous = g_break.allowed ? 1 : 0;
    if ((enable ? 1 : 0) == previous) return previous;
    if (enable) {
        g_break.allowed = 1;
        g_break.defer_mode = 0;
        g_break.pending = g_break.deferred;
        g_break.deferred = 0;
    } else {
        g_break.allowed = 0;
        g_break.defer_mode = 1;
        g_break.deferred = g_break.pending;
        g_break.pending = 0;
    }
    return previous;
}
