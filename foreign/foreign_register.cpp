// The Haver import checks the paths `set haverdll` and `set haverdir` take.
#include "foreign/foreign_register.h"

#include "foreign/haver/haver.h"
#include "kernel/system/sys_hooks.h"

void foreign_register_hooks()
{
    g_sys_hooks.set_haver_check_dll = haver_check_dll_path;
    g_sys_hooks.set_haver_check_dir = haver_check_dir;
}
