// The registers of the Vima virtual machine and the Vima command state.
#include <cstring>
#include <cstdio>

#include "vima/vm/vm_regs.h"

vm_regs g_vm;
vima_state g_vima = {0, VIMA_PHASE_IDLE, 0};

void vm_set_tbname(const char* name)
{
    // Set on every built-in call and operator: a plain bounded copy.
    const size_t n = name ? strnlen(name, sizeof g_vm.tbname - 1) : 0;
    if (n) memcpy(g_vm.tbname, name, n);
    g_vm.tbname[n] = '\0';
}

