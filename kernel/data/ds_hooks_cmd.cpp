// The table of the data commands' upward hooks, and the names of its entries.
#include "kernel/data/ds_hooks_cmd.h"

ds_cmd_hooks g_ds_cmd_hooks;

static const hook_entry k_ds_cmd_hook_rows[] = {
    HOOK_ROW(ds_cmd_hooks, clear_programs, HOOK_REQUIRED),
    HOOK_ROW(ds_cmd_hooks, clear_vima, HOOK_REQUIRED),
    HOOK_ROW(ds_cmd_hooks, debug_class_summary, HOOK_REQUIRED),
    HOOK_ROW(ds_cmd_hooks, debug_vima_objects, HOOK_REQUIRED),
};
static_assert(sizeof(ds_cmd_hooks) == 4 * sizeof(void*), "a name row for every entry");

const hook_table ds_cmd_hook_table = {"g_ds_cmd_hooks", &g_ds_cmd_hooks, sizeof(ds_cmd_hooks), k_ds_cmd_hook_rows,
                                   (int)(sizeof k_ds_cmd_hook_rows / sizeof k_ds_cmd_hook_rows[0])};
