// The Vima machine drops its views of a variable the dataset store removes.
#include "vima/vm/vm_register.h"

#include "kernel/data/ds_hooks.h"
#include "vima/vm/rtobj.h"

void vm_register_hooks()
{
    g_ds_hooks.var_removed = vm_views_drop_var;
}
