// The table of the factor-variable layer's upward hooks, and the names of its entries.
#include "kernel/fv/fv_hooks.h"

fv_hooks g_fv_hooks;

static const hook_entry k_fv_hook_rows[] = {
    HOOK_ROW(fv_hooks, macro_find, HOOK_REQUIRED),
};
static_assert(sizeof(fv_hooks) == 1 * sizeof(void*), "a name row for every entry");

const hook_table fv_hook_table = {"g_fv_hooks", &g_fv_hooks, sizeof(fv_hooks), k_fv_hook_rows,
                                   (int)(sizeof k_fv_hook_rows / sizeof k_fv_hook_rows[0])};
