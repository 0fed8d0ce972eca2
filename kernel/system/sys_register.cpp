// The system services fill the output engine's c() values, and poll while
// a preference write waits for another running copy's lock.
#include "kernel/system/sys_register.h"

#include "kernel/base/breakctl.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/output/out_hooks.h"
#include "kernel/system/cvalue.h"
#include "platform/prefs.h"

// The windows stay alive while the wait lasts, and Break ends it.
static bool pref_wait_polls()
{
    gui_poll();
    return g_break.pending != 0;
}

void sys_register_hooks()
{
    g_out_hooks.ccl_value = cret_version_value;
    pref_on_lock_wait(pref_wait_polls);
}
