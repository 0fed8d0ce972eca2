// Break: raised by Ctrl+C or the pager, parked while Break is disabled.
#include "kernel/interp/breakctl.h"

#include "kernel/output/output.h"

break_state g_break = {1, 0, 0};

void kern_raise_break()
{
    if (g_break.allowed) out_break_rc = 1;
    else g_break.deferred = 1;
}

void kern_clear_break()
{
    out_break_rc = 0;
    g_break.deferred = 0;
}
