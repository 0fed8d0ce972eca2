// The table of the dataset store's upward hooks, and the names of its entries.
#include "kernel/data/ds_hooks.h"

ds_hooks g_ds_hooks;

static const hook_entry k_ds_hook_rows[] = {
    HOOK_ROW(ds_hooks, var_removed, HOOK_REQUIRED),
    HOOK_ROW(ds_hooks, alloc, HOOK_TEST_ONLY),
    HOOK_ROW(ds_hooks, clock, HOOK_TEST_ONLY),
    HOOK_ROW(ds_hooks, profile_store, HOOK_REQUIRED),
    HOOK_ROW(ds_hooks, on_file_used, HOOK_REQUIRED),
    HOOK_ROW(ds_hooks, sort_poll, HOOK_TEST_ONLY),
};
static_assert(sizeof(ds_hooks) == 6 * sizeof(void*), "a name row for every entry");

const hook_table ds_hook_table = {"g_ds_hooks", &g_ds_hooks, sizeof(ds_hooks), k_ds_hook_rows,
                                   (int)(sizeof k_ds_hook_rows / sizeof k_ds_hook_rows[0])};
