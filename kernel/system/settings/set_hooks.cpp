// The table of the settings' upward hooks, and the names of its entries.
#include "kernel/system/settings/set_hooks.h"

set_hooks g_set_hooks;

static const hook_entry k_set_hook_rows[] = {
    HOOK_ROW(set_hooks, global_macro, HOOK_REQUIRED),
};
static_assert(sizeof(set_hooks) == 1 * sizeof(void*), "a name row for every entry");

const hook_table set_hook_table = {"g_set_hooks", &g_set_hooks, sizeof(set_hooks), k_set_hook_rows,
                                   (int)(sizeof k_set_hook_rows / sizeof k_set_hook_rows[0])};
