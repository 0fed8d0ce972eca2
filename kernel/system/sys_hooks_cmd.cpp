// The table of the system commands' upward hooks, and the names of its entries.
#include "kernel/system/sys_hooks_cmd.h"

sys_cmd_hooks g_sys_cmd_hooks;

static const hook_entry k_sys_cmd_hook_rows[] = {
    HOOK_ROW(sys_cmd_hooks, res_macro_define, HOOK_REQUIRED),
};
static_assert(sizeof(sys_cmd_hooks) == 1 * sizeof(void*), "a name row for every entry");

const hook_table sys_cmd_hook_table = {"g_sys_cmd_hooks", &g_sys_cmd_hooks, sizeof(sys_cmd_hooks), k_sys_cmd_hook_rows,
                                   (int)(sizeof k_sys_cmd_hook_rows / sizeof k_sys_cmd_hook_rows[0])};
