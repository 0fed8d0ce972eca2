// The vima command fills the settings' and `clear`'s questions about what Vima
// holds, and the built-ins' renumbering of serial numbers and their reach
// into the macro store.
#include "vima/command/vima_register.h"

#include "kernel/data/ds_hooks_cmd.h"
#include "kernel/lang/macro.h"
#include "kernel/system/sys_hooks.h"
#include "vima/builtins/vb_hooks.h"
#include "vima/command/vima_state.h"
#include "vima/command/vima_sub.h"

void vima_register_hooks()
{
    g_sys_hooks.set_vima_has_objects = vima_holds_objects;
    g_sys_hooks.set_vima_idle_cleanup = [] {
        if (vima_nothing_held()) vima_clear_all();
    };
    g_ds_cmd_hooks.clear_vima = [] {
        vima_clear_all();
        return 0;
    };
    g_vb_hooks.renumber_serial = vima_renumber_serial;
    g_vb_hooks.macro_find = macro_find;
    g_vb_hooks.macro_set = macro_set;
}
