// The table of the Vima machine's upward hooks, and the names of its entries.
#include "vima/vm/vm_hooks.h"

vm_hooks g_vm_hooks;

static const hook_entry k_vm_hook_rows[] = {
    HOOK_ROW(vm_hooks, autoload, HOOK_REQUIRED),
};
static_assert(sizeof(vm_hooks) == 1 * sizeof(void*), "a name row for every entry");

const hook_table vm_hook_table = {"g_vm_hooks", &g_vm_hooks, sizeof(vm_hooks), k_vm_hook_rows,
                                   (int)(sizeof k_vm_hook_rows / sizeof k_vm_hook_rows[0])};
