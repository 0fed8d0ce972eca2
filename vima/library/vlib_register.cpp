// The Vima library fills the system services' index builder and the machine's
// autoloader.
#include "vima/library/vlib_register.h"

#include "kernel/system/sys_hooks.h"
#include "vima/library/vlib_index.h"
#include "vima/library/vlib_search.h"
#include "vima/vm/vm_hooks.h"

void vlib_register_hooks()
{
    g_sys_hooks.set_vlib_build_index = vlib_build_index;
    g_vm_hooks.autoload = vima_autoload_object;
}
