// The Vima machine drops its views of a variable the dataset store removes,
// lists its objects for `debug` and tells `set` whether Vima is running.
#include "vima/vm/vm_register.h"

#include "kernel/data/ds_hooks.h"
#include "kernel/data/ds_hooks_cmd.h"
#include "kernel/system/sys_hooks.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"

void vm_register_hooks()
{
    g_ds_hooks.var_removed = vm_views_drop_var;
    g_ds_cmd_hooks.debug_vima_objects = vm_dump_objects;
    g_sys_hooks.set_vima_running = [] { return g_vima.nesting > 0; };
}
