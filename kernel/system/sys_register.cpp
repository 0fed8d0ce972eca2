// The system services fill the output engine's c() values.
#include "kernel/system/sys_register.h"

#include "kernel/output/out_hooks.h"
#include "kernel/system/cvalue.h"

void sys_register_hooks()
{
    g_out_hooks.ccl_value = cret_version_value;
}
